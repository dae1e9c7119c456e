// The search service of the runtime: real packs with a page-text asset, indexed on its worker
// and searched through the scheduler as frames would; the index follows the packs (a pack
// replaced, a source gone, a pack without page text, a bad pack) and outlives a damaged file;
// each hit marks the boxes of the words that matched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/PageText.h"
#include "engine/SearchService.h"
#include "engine/SqliteSearch.h"
#include "platform/Search.h"
#include "platform/Services.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// One image of a pack and, unless `with_text` is off, its page-text record.
struct PageSpec {
    std::string entry;  // as the archive stores it
    std::vector<engine::PageTextWord> words;
    bool with_text = true;
};

constexpr int kWidth = 400, kHeight = 100;

// The pack with its images in the given order, and (with `page_text`) the page text of those
// that have it.
void make_pack(const fs::path& out, const std::vector<PageSpec>& pages, bool page_text = true) {
    std::vector<engine::PackEntry> entries;
    std::vector<engine::PageTextPage> records;
    for (const PageSpec& p : pages) {
        entries.push_back({p.entry, png_image(kWidth, kHeight, {255, 255, 255, 255}), true, 0});
        if (p.with_text) records.push_back({p.entry, kWidth, kHeight, p.words});
    }
    if (page_text) entries.push_back({engine::page_text_entry, bytes_of(engine::write_page_text(records)), false, 0});
    write_pack_or_fail(out, entries);
}

// A word at column `col` of line `line`: boxes 40 x 10 on a grid of 50 x 20.
engine::PageTextWord word(const std::string& text, int col, int line) {
    return {text, 10 + 50 * col, 5 + 20 * line, 40, 10, line};
}

platform::SearchBox box_of(int col, int line) {
    return {(10.0f + 50.0f * static_cast<float>(col)) / kWidth, (5.0f + 20.0f * static_cast<float>(line)) / kHeight,
            40.0f / kWidth, 10.0f / kHeight};
}

std::vector<engine::PageTextWord> line_of(const std::vector<std::string>& texts, int line = 0) {
    std::vector<engine::PageTextWord> words;
    for (std::size_t k = 0; k < texts.size(); ++k) words.push_back(word(texts[k], static_cast<int>(k), line));
    return words;
}

struct Searching : TestRuntime {
    platform::Search& search = *runtime.services().search;

    Searching() = default;
    explicit Searching(const fs::path& data_dir)
        : TestRuntime([&](engine::RuntimeOptions& o) { o.data_dir = data_dir.string(); }) {}

    // Runs frames' deliveries until the operation is done: headless frames wait for the work.
    template <class T>
    T wait(platform::Async<T> op) {
        for (int k = 0; k < 10 && !op.done(); ++k) runtime.scheduler().drain(true);
        EXPECT_TRUE(op.done());
        return op.done() ? op.value() : T{};
    }
    std::size_t update(std::vector<platform::SearchSource> sources) { return wait(search.update(std::move(sources))); }
    std::vector<platform::SearchHit> find(const std::string& query, platform::SearchFilter filter = {}) {
        return wait(search.find(query, std::move(filter), 50));
    }
    // "item:page" of each hit, sorted.
    std::vector<std::string> found(const std::string& query, platform::SearchFilter filter = {}) {
        std::vector<std::string> out;
        for (const auto& h : find(query, std::move(filter))) out.push_back(h.item + ":" + std::to_string(h.page));
        std::sort(out.begin(), out.end());
        return out;
    }
};

void expect_boxes(const std::vector<platform::SearchBox>& got, const std::vector<platform::SearchBox>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(got[k].x, want[k].x, 1e-4);
        EXPECT_NEAR(got[k].y, want[k].y, 1e-4);
        EXPECT_NEAR(got[k].w, want[k].w, 1e-4);
        EXPECT_NEAR(got[k].h, want[k].h, 1e-4);
    }
}

// A lesson of three images whose middle one has no page text, and a quiz of one page.
struct TwoPacks {
    fs::path dir = make_temp_dir("search-packs");
    fs::path lesson = dir / "mat-A-tetor-2021-1";
    fs::path quiz = dir / "mat-kuiz-1";
    TwoPacks() {
        make_pack(lesson, {{"001.png", line_of({"Ekuacionet", "e", "shkallës", "së", "dytë."})},
                           {"002.png", {}, false},
                           {"5.png", {word("2 +\t1", 3, 0), word("Fuqisë", 0, 0), word("(fuqisë)", 1, 1), word("Fuqise", 2, 2)}}});
        make_pack(quiz, {{"1.jpg.png", line_of({"Teorema", "e", "Pitagorës:", "ushtrimi", "i", "dyte"})}});
    }
    ~TwoPacks() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<platform::SearchSource> sources() const {
        return {{"mesime/mat-A-tetor-2021-1", lesson.string(), "lesson", "Matematikë"},
                {"ushtro/mat-kuiz-1", quiz.string(), "quiz", "Matematikë"}};
    }
};

}  // namespace

TEST(SearchService, FindsThePagesOfEveryPackWithTheBoxesOfTheWordsThatMatched) {
    TwoPacks packs;
    Searching s;
    EXPECT_EQ(s.update(packs.sources()), 2u);
    const std::string lesson = "mesime/mat-A-tetor-2021-1", quiz = "ushtro/mat-kuiz-1";
    const struct {
        const char* query;
        platform::SearchFilter filter;
        // item, page, entry and marks of each hit, in item order
        std::vector<std::tuple<std::string, int, std::string, std::vector<platform::SearchBox>>> hits;
    } cases[] = {
        // Typed with its ë, the page without it, and the other way round.
        {"dytë", {}, {{lesson, 0, "001", {box_of(4, 0)}}, {quiz, 0, "1.jpg", {box_of(5, 0)}}}},
        {"DYTE", {}, {{lesson, 0, "001", {box_of(4, 0)}}, {quiz, 0, "1.jpg", {box_of(5, 0)}}}},
        // Its ending changed; every form on the page marked, punctuation around it or not, after
        // a word read with spaces inside. The page is the image's place in the pack (the second
        // image has no text).
        {"fuqise", {}, {{lesson, 2, "5", {box_of(0, 0), box_of(1, 1), box_of(2, 2)}}}},
        {"pitagora teorema", {}, {{quiz, 0, "1.jpg", {box_of(0, 0), box_of(2, 0)}}}},
        {"dyte", {"quiz", ""}, {{quiz, 0, "1.jpg", {box_of(5, 0)}}}},
        {"dyte", {"", "Matematikë"}, {{lesson, 0, "001", {box_of(4, 0)}}, {quiz, 0, "1.jpg", {box_of(5, 0)}}}},
        {"dyte", {"lesson", "Gjuhë shqipe"}, {}},
        {"pitagora shkallës", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        auto hits = s.find(c.query, c.filter);
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.item < b.item; });
        ASSERT_EQ(hits.size(), c.hits.size());
        for (std::size_t k = 0; k < hits.size(); ++k) {
            const auto& [item, page, entry, marks] = c.hits[k];
            EXPECT_EQ(hits[k].item, item);
            EXPECT_EQ(hits[k].page, page);
            EXPECT_EQ(hits[k].entry, entry);
            EXPECT_EQ(hits[k].kind, item == lesson ? "lesson" : "quiz");
            EXPECT_EQ(hits[k].subject, "Matematikë");
            EXPECT_NE(hits[k].line.find('['), std::string::npos) << hits[k].line;
            expect_boxes(hits[k].marks, marks);
        }
    }
    EXPECT_TRUE(s.warnings().empty()) << s.warnings().front();
}

TEST(SearchService, TheIndexFollowsThePacksAReplacedPackARemovedSourceAndAPackWithoutPageText) {
    TwoPacks packs;
    const fs::path plain = packs.dir / "shq-kuiz-1";
    make_pack(plain, {{"1.png", line_of({"Figura", "letrare"})}}, false);
    auto sources = packs.sources();
    sources.push_back({"ushtro/shq-kuiz-1", plain.string(), "quiz", "Gjuhë shqipe"});
    Searching s;
    EXPECT_EQ(s.update(sources), 3u);
    EXPECT_TRUE(s.found("figura").empty()) << "a pack without page text has no pages";
    EXPECT_EQ(s.update(sources), 0u) << "nothing changed, nothing is read again";

    // A newer pack under the same name: its old pages go, its new ones come.
    make_pack(packs.quiz, {{"1.png", line_of({"Syprina", "e", "rrethit"})}, {"2.png", line_of({"Pitagora"})}});
    EXPECT_EQ(s.update(sources), 1u);
    EXPECT_TRUE(s.found("teorema").empty());
    EXPECT_EQ(s.found("rrethit"), std::vector<std::string>{"ushtro/mat-kuiz-1:0"});
    EXPECT_EQ(s.found("pitagora"), std::vector<std::string>{"ushtro/mat-kuiz-1:1"});

    // A source gone, and one whose file is gone: both leave the index.
    fs::remove(packs.lesson);
    EXPECT_EQ(s.update({sources[0], sources[2]}), 0u);
    EXPECT_TRUE(s.found("dyte").empty());
    EXPECT_TRUE(s.found("pitagora").empty());
    // Back again, they are indexed anew.
    EXPECT_EQ(s.update(sources), 1u);
    EXPECT_EQ(s.found("pitagora"), std::vector<std::string>{"ushtro/mat-kuiz-1:1"});
    EXPECT_TRUE(s.warnings().empty()) << s.warnings().front();
}

TEST(SearchService, ABadPackOrPageTextIsOneWarningAndTheOtherPacksAreIndexed) {
    TwoPacks packs;
    const fs::path broken = packs.dir / "broken", bad_text = packs.dir / "bad-text";
    write_file(broken, std::string("not a zip archive"));
    write_pack_or_fail(bad_text, {{"1.png", png_image(kWidth, kHeight, {0, 0, 0, 255}), true, 0},
                                  {engine::page_text_entry, bytes_of("{\"format\": \"provim-page-text\", \"version\": 7}"),
                                   false, 0}});
    auto sources = packs.sources();
    sources.insert(sources.begin(), {{"a/broken", broken.string(), "paper", "TIK"},
                                     {"a/bad-text", bad_text.string(), "paper", "TIK"}});
    Searching s;
    EXPECT_EQ(s.update(sources), 4u);
    const auto warnings = s.warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("W: Search index: cannot read the page text of a/broken (" + broken.string() + "): ", 0), 0u)
        << warnings[0];
    EXPECT_NE(warnings[1].find("a/bad-text"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[1].find("version 7"), std::string::npos) << warnings[1];
    EXPECT_EQ(s.found("pitagora"), std::vector<std::string>{"ushtro/mat-kuiz-1:0"});
    // Remembered as they are: not read (nor warned about) again until their files change.
    EXPECT_EQ(s.update(sources), 0u);
    EXPECT_EQ(s.warnings().size(), 2u);
}

TEST(SearchService, ADamagedIndexIsSetAsideAndMadeAgainFromThePacks) {
    TwoPacks packs;
    const fs::path data = make_temp_dir("search-data");
    {
        Searching s(data);
        EXPECT_EQ(s.update(packs.sources()), 2u);
    }
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(data / (std::string(engine::SqliteSearch::file_name) + suffix));
    write_file(data / engine::SqliteSearch::file_name, std::string(8192, 'x'));
    {
        Searching s(data);
        EXPECT_TRUE(s.warnings().empty()) << "the index is opened by its first job, on the worker";
        EXPECT_EQ(s.update(packs.sources()), 2u);
        const auto warnings = s.warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("W: Search index: "), std::string::npos);
        EXPECT_NE(warnings[0].find("is corrupt"), std::string::npos);
        EXPECT_EQ(s.found("pitagora"), std::vector<std::string>{"ushtro/mat-kuiz-1:0"});
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}

TEST(SearchService, OperationsCompleteOnTheMainThreadInTheOrderAsked) {
    TwoPacks packs;
    Searching s;
    auto first = s.search.update(packs.sources());
    auto sees_both = s.search.find("dyte", {}, 50);
    auto only_lesson = s.search.update({packs.sources()[0]});
    auto sees_lesson = s.search.find("dyte", {}, 50);
    auto capped = s.search.find("dyte", {}, 0);
    EXPECT_FALSE(first.done() || sees_both.done() || only_lesson.done() || sees_lesson.done());
    s.runtime.scheduler().drain(true);  // one frame: the work waited for, every result delivered
    ASSERT_TRUE(first.done() && sees_both.done() && only_lesson.done() && sees_lesson.done() && capped.done());
    EXPECT_EQ(first.value(), 2u);
    EXPECT_EQ(sees_both.value().size(), 2u);
    EXPECT_EQ(only_lesson.value(), 0u);
    ASSERT_EQ(sees_lesson.value().size(), 1u);
    EXPECT_EQ(sees_lesson.value()[0].item, "mesime/mat-A-tetor-2021-1");
    EXPECT_TRUE(capped.value().empty());
}
