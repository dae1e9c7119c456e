// The content check finds the faults a wrong manifest or pack would bring into the demo scene:
// each case below breaks one thing in a copy of the built manifest.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ContentCheck.h"

namespace {

using nlohmann::json;

// Runs the content check over the built manifest twice: once as it stands, expecting no problem,
// and then over copies with one value changed, expecting a certain text among the reported
// problems. A case edits the parsed JSON in memory through pack, which finds the entry by its id,
// and joined makes the returned list one string to search. The manifest on disk is only read. The
// reading of link names is tested apart, on literal links.
json built_manifest() {
    std::ifstream in(PROVIM_DEMO_MANIFEST);
    return json::parse(in);
}

// Returns a reference into m, so an assignment made through it changes the very manifest that is
// checked next. An id that no pack has throws, which stops a case whose edit would otherwise go
// nowhere.
json& pack(json& m, const std::string& id) {
    for (auto& p : m["packs"])
        if (p["id"] == id) return p;
    throw std::runtime_error("no pack " + id);
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

TEST(DemoContentCheck, TheBuiltContentIsSound) {
    auto problems = demo::check_manifest(built_manifest(), {});
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(DemoContentCheck, EachBrokenRuleIsReported) {
    struct Case {
        const char* what;
        std::function<void(json&)> breakit;
        const char* reported;
    };
    const Case cases[] = {
        {"a quiz key one entry short",
         [](json& m) {
             // The reference matters: a plain auto would copy the row, and the manifest would stay
             // whole.
             auto& row = pack(m, "quiz-mat-kuiz-1")["row"];
             std::string k = row["answers"];
             // Cutting at the last comma drops one entry, as "1A,2B,3C" becomes "1A,2B".
             row["answers"] = k.substr(0, k.rfind(','));
         },
         "quiz-mat-kuiz-1: the answer key has 41 entries"},
        {"a missing point past the last page",
         [](json& m) { pack(m, "quiz-shq-kuiz-1")["row"]["missing_points"].back() = 60; },
         "missing point 60 is outside"},
        {"a section that holds no question",
         [](json& m) { pack(m, "quiz-shq-kuiz-1")["row"]["missing_points"] = {0, 11, 21, 32, 33}; },
         "the section from page 32 holds no question"},
        {"a key entry without an answer letter",
         [](json& m) { pack(m, "practice-mat-2019-qershor")["row"]["urdu"] = std::string(pack(m, "practice-mat-2019-qershor")["row"]["urdu"]) + "x"; },
         "does not end in A, B, C or D"},
        {"an in-order key with an entry per page",
         [](json& m) {
             // The key itself stays as it is; only the mode it is judged by changes.
             auto& p = pack(m, "practice-shq-2019-qershor");
             p["checks"]["key_mode"] = "per_page";
         },
         "practice-shq-2019-qershor: a test taken in order needs one key entry per question"},
        {"a saved pack looked up under another name",
         [](json& m) { pack(m, "practice-tik-2020-qershor")["row"]["object_name"] = "tik-2020"; },
         "would never be found"},
        {"a link without its query",
         [](json& m) {
             auto& row = pack(m, "paper-mat-2021-qershor")["row"];
             std::string u = row["mUri"];
             row["mUri"] = u.substr(0, u.find('?'));
         },
         "paper-mat-2021-qershor: mUri has no link name"},
        {"help pages the manifest places wrongly",
         [](json& m) { pack(m, "lesson-mat-A-tetor-2021-1")["checks"]["help_pages"] = {3, 4}; },
         "the pages with help are not the ones the manifest lists"},
        {"a points file other than the manifest's",
         [](json& m) { pack(m, "paper-tik-2021-qershor")["points"] = "2#4"; },
         "paper-tik-2021-qershor: pikat.txt does not read as the manifest says"},
        {"a pack file that is not there",
         [](json& m) { pack(m, "lesson-shq-A-janar-2022-2")["file"] = "mesime/shq-A-janar-2022-9"; },
         "shq-A-janar-2022-9: no such file"},
        {"a built-in page that is not there",
         [](json& m) { pack(m, "builtin-practice-mat-2018-qershor")["row"]["Pytjet"][3] = "praktika/mat-2018-qershor/99"; },
         "no built-in image praktika/mat-2018-qershor/99"},
        {"a paper folder's points data other than its file's",
         [](json& m) { pack(m, "builtin-papers-mat")["row"]["papers"][0]["math"] = 7; },
         "z/pikat.txt differs from the manifest"},
        {"labels the test row generator would not make",
         [](json& m) { pack(m, "builtin-papers-tik")["row"]["papers"][0]["labels"][1] = "2020"; },
         "the labels are not the ones the generator makes"},
        {"a lesson word list without the month",
         [](json& m) { m["lesson_rows"]["possibilities_month"] = {"janar"}; },
         "no word of possibilities_month"},
    };
    const json good = built_manifest();
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so the edits do not add up and the order of the
        // cases does not matter.
        json m = good;
        c.breakit(m);
        std::string found = joined(demo::check_manifest(m, {}));
        // One edit may upset several rules, so the expected text need only be among the problems;
        // further ones do not fail the case.
        EXPECT_NE(found.find(c.reported), std::string::npos) << c.what << ": reported instead:\n" << found;
    }
}

// The name runs from the first "%2F" to the last "?alt". In the first link the later "%2F"
// therefore stays in the name, and in the second the name keeps its own "?alt=media". A link whose
// only "%2F" comes after "?alt", or that has no "?alt", gives an empty name.
TEST(DemoContentCheck, LinkNames) {
    EXPECT_EQ(demo::link_name_of("file:///b/provim%2Fprovime%2Fmat-2021?alt=media"), "provime%2Fmat-2021");
    EXPECT_EQ(demo::link_name_of("file:///b/praktika%2Ftik?alt=media&x=?alt"), "tik?alt=media&x=");
    EXPECT_EQ(demo::link_name_of("file:///b/x?alt=media%2Fy"), "");
    EXPECT_EQ(demo::link_name_of("file:///b/praktika%2Ftik"), "");
}

}  // namespace
