// Collation: the locale's rules from the option or the environment, tertiary strength, digits
// compared as characters.
#include <gtest/gtest.h>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/IcuCollation.h"
#include "engine/LogHub.h"

namespace {

// Sets environment variables for a scope and puts the old values back.
class Env {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(IcuCollation, TheLocaleComesFromTheOptionThenTheEnvironment) {
    struct Case {
        const char* configured;
        const char* lc_all;
        const char* lc_collate;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"sq_AL.UTF-8", "de_DE.UTF-8", nullptr, nullptr, "sq_AL"},
        {"", "sq_AL.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "sq_AL"},
        {"", nullptr, "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
        {"", "", "", "sq_AL.utf8", "sq_AL"},  // empty variables count as unset
        {"", nullptr, nullptr, "sr_RS.UTF-8@latin", "sr_RS@latin"},
        {"", "C.UTF-8", nullptr, nullptr, ""},
        {"", "POSIX", nullptr, nullptr, ""},
        {"", nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + "/" + (c.lc_all ? c.lc_all : "-") + "/" +
                     (c.lc_collate ? c.lc_collate : "-") + "/" + (c.lang ? c.lang : "-"));
        Env env;
        env.set("LC_ALL", c.lc_all);
        env.set("LC_COLLATE", c.lc_collate);
        env.set("LANG", c.lang);
        EXPECT_EQ(engine::collation_locale(c.configured), c.expected);
    }
}

TEST(IcuCollation, AlbanianRulesAtTertiaryStrength) {
    engine::LogHub log;
    log.keep_lines(true);
    engine::IcuCollation sq("sq_AL.UTF-8", log);
    engine::IcuCollation root("C", log);
    EXPECT_EQ(sq.locale(), "sq_AL");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    // Digits are characters: no numeric ordering.
    std::vector<std::string> names{"2", "10", "1"};
    std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return sq.compare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"1", "10", "2"}));

    // "dh" is a letter of its own after "d" in Albanian, so "dy" comes before "dhjetë"; the
    // root rules put them the other way round.
    EXPECT_LT(sq.compare("dy", "dhjetë"), 0);
    EXPECT_GT(root.compare("dy", "dhjetë"), 0);
    // "ç" follows "c" and comes before "d".
    EXPECT_LT(sq.compare("cilat", "çaj"), 0);
    EXPECT_LT(sq.compare("çaj", "dal"), 0);

    // Case counts (tertiary), in the order ICU's own collator gives; equal names are equal.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> icu_sq(icu::Collator::createInstance(icu::Locale("sq", "AL"), status));
    std::unique_ptr<icu::Collator> icu_root(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    ASSERT_TRUE(U_SUCCESS(status));
    for (auto [ours, theirs] : {std::pair{&sq, icu_sq.get()}, std::pair{&root, icu_root.get()}}) {
        theirs->setStrength(icu::Collator::TERTIARY);
        for (auto [a, b] : {std::pair{"fizikë", "Fizikë"}, std::pair{"Ëmbël", "ëmbël"}, std::pair{"Tik", "tik"}}) {
            SCOPED_TRACE(ours->locale() + ": " + a + " / " + b);
            int expected = theirs->compareUTF8(a, b, status) == UCOL_LESS ? -1 : 1;
            ASSERT_TRUE(U_SUCCESS(status));
            EXPECT_EQ(sign(ours->compare(a, b)), expected);
            EXPECT_EQ(sign(ours->compare(b, a)), -expected);
        }
    }
    EXPECT_EQ(sq.compare("Matematikë", "Matematikë"), 0);
    EXPECT_NE(sq.compare("matematikë", "Matematikë"), 0);
}

TEST(IcuCollation, AnUnknownLocaleFallsBackToTheRootRules) {
    engine::LogHub log;
    log.keep_lines(true);
    engine::IcuCollation odd("xx_QQ", log);
    engine::IcuCollation root("", log);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"I: Collation: no rules of its own for xx_QQ; using the root rules"}));
    for (auto [a, b] : {std::pair{"dy", "dhjetë"}, std::pair{"a", "B"}, std::pair{"b", "A"}})
        EXPECT_EQ(sign(odd.compare(a, b)), sign(root.compare(a, b)));
    // Bad UTF-8 compares without harm.
    EXPECT_NE(root.compare("a\xff", "a"), 0);
}
