// The search index: pages of two packs found by their words with or without the letters ë and
// ç, by the beginning of a word, within a kind or a subject; a pack indexed again replaces its
// old pages; a damaged index is set aside and starts empty, one of the earlier schema is made
// again; what a student types is never read as query syntax.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/LogHub.h"
#include "engine/SqliteSearch.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Each test opens a search index in a fresh temporary folder through Index, gives it pages with
// index_item and compares the "pack:page" strings that come back. Index keeps the log beside the
// search that reports to it, so a test can also check that nothing, or exactly one warning, was
// written; the log is declared first because the search receives it on construction and is
// destroyed before it. Files and digests outlive an Index, so a second one on the same folder
// shows what was really stored.
struct Index {
    engine::LogHub log;
    engine::SqliteSearch search;
    explicit Index(const fs::path& folder) : search(folder, log) { log.keep_lines(true); }
    // "pack:page" of each hit, best first.
    std::vector<std::string> found(const std::string& query, const engine::SearchFilter& f = {}) {
        std::vector<std::string> out;
        for (const auto& h : search.search(query, f)) out.push_back(h.item + ":" + std::to_string(h.page));
        return out;
    }
};

// Both pages hold a form of "ekuacion" and the word "dytë", so a query of those two words finds
// both, while "fuqisë" is only on page 1 and "dallorin" only on page 0.
const std::vector<engine::SearchPage> kLesson = {
    {"lesson", "mat", 0, "Ekuacionet e shkallës së dytë. Të gjesh dallorin dhe numrin e zgjidhjeve.", "001", {}},
    {"lesson", "mat", 1, "Formulat e Vietës për ekuacionin e fuqisë së dytë", "002", {}},
};
// The two pages of this one item differ in subject, and their numbers 0 and 3 are not their places
// in the list. That shows the subject is matched by page and the hit reports the number given.
const std::vector<engine::SearchPage> kQuiz = {
    {"quiz", "mat", 0, "Teorema e Pitagorës: në trekëndëshin kënddrejtë", "001", {}},
    {"quiz", "shq", 3, "Çfarë figure letrare është kjo? Krahasimi", "004", {}},
};

}  // namespace

TEST(SqliteSearch, WordsAreFoundWithOrWithoutDiacriticsByTheirBeginningAndWithinAFilter) {
    auto dir = make_temp_dir("search");
    Index i(dir);
    ASSERT_TRUE(i.search.index_item("mat-A-tetor-2021-1", "sha256:aa", kLesson));
    ASSERT_TRUE(i.search.index_item("mat-kuiz-1", "sha256:bb", kQuiz));
    const struct {
        const char* query;
        std::vector<std::string> hits;
    } cases[] = {
        {"fuqise", {"mat-A-tetor-2021-1:1"}},       // typed without ë
        {"FUQISË", {"mat-A-tetor-2021-1:1"}},       // with it, in capitals
        {"dallori", {"mat-A-tetor-2021-1:0"}},      // "dallorin", its ending changed
        {"pitagora", {"mat-kuiz-1:0"}},             // "Pitagorës"
        {"cfare", {"mat-kuiz-1:3"}},                // "Çfarë" without ç and ë
        {"ekuacion dytë", {"mat-A-tetor-2021-1:0", "mat-A-tetor-2021-1:1"}},
        {"ekuacion pitagora", {}},                  // every word must be on the page
        {"", {}},
        {" ,.;!? ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        auto got = i.found(c.query);
        // The cases list their hits by page, not by rank, so the result is sorted before it is
        // compared.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.hits);
    }
    // The letter e begins a word on both quiz pages, "e" on one and "është" on the other. The
    // lesson pages have the word too, so only the filter by kind keeps them out.
    auto quiz_only = i.found("e", {"quiz", ""});
    std::sort(quiz_only.begin(), quiz_only.end());
    EXPECT_EQ(quiz_only, (std::vector<std::string>{"mat-kuiz-1:0", "mat-kuiz-1:3"}));
    // "figure" stands on the shq page alone; the item's other page being mat must not let it
    // through.
    EXPECT_EQ(i.found("figure", {"", "mat"}), std::vector<std::string>{});
    EXPECT_EQ(i.found("figure", {"quiz", "shq"}), std::vector<std::string>{"mat-kuiz-1:3"});
    // The line around the hit, the hit marked.
    const auto hits = i.search.search("dallori");
    // Stops the test here when the count is wrong, since hits[0] is read next.
    ASSERT_EQ(hits.size(), 1u);
    // The mark covers the whole word on the page, not just the beginning that was typed.
    EXPECT_NE(hits[0].line.find("[dallorin]"), std::string::npos) << hits[0].line;
    EXPECT_EQ(hits[0].kind, "lesson");
    EXPECT_EQ(hits[0].subject, "mat");
    EXPECT_TRUE(i.log.lines().empty());
}

TEST(SqliteSearch, APackIndexedAgainReplacesItsPagesAndIsRememberedByItsDigest) {
    auto dir = make_temp_dir("search");
    {
        Index i(dir);
        ASSERT_TRUE(i.search.index_item("mat-kuiz-1", "sha256:old", kQuiz));
        // The second call brings fewer pages than the first; if pages were added instead of
        // replaced, "pitagora" would still be found.
        ASSERT_TRUE(i.search.index_item("mat-kuiz-1", "sha256:new", {{"quiz", "mat", 0, "Syprina e rrethit", "001", {}}}));
        EXPECT_TRUE(i.found("pitagora").empty()) << "the old pages are gone";
        EXPECT_EQ(i.found("rrethit"), std::vector<std::string>{"mat-kuiz-1:0"});
    }
    // The first Index ended with its block, so these answers come from the file and not from its
    // memory.
    Index again(dir);
    EXPECT_EQ(again.search.indexed_digest("mat-kuiz-1"), "sha256:new");
    EXPECT_EQ(again.search.indexed_digest("other"), "");
    // Pages and digest must go together: a digest left behind would make the item look indexed
    // when none of its pages can be found.
    again.search.remove_item("mat-kuiz-1");
    EXPECT_TRUE(again.found("rrethit").empty());
    EXPECT_EQ(again.search.indexed_digest("mat-kuiz-1"), "");
}

TEST(SqliteSearch, ADamagedIndexIsSetAsideAndStartsEmptySoThePacksAreIndexedAgain) {
    auto dir = make_temp_dir("search");
    // A file of x's lacks the header every SQLite database begins with. It must be there before
    // Index opens the folder.
    write_file(dir / engine::SqliteSearch::file_name, std::string(8192, 'x'));
    Index i(dir);
    ASSERT_EQ(i.log.lines().size(), 1u);
    EXPECT_NE(i.log.lines()[0].find("W: Search index: "), std::string::npos);
    EXPECT_NE(i.log.lines()[0].find("is corrupt"), std::string::npos);
    EXPECT_EQ(i.search.indexed_digest("mat-kuiz-1"), "");
    ASSERT_TRUE(i.search.index_item("mat-kuiz-1", "sha256:bb", kQuiz));
    EXPECT_EQ(i.found("pitagora"), std::vector<std::string>{"mat-kuiz-1:0"});
}

TEST(SqliteSearch, AnIndexOfTheEarlierSchemaIsMadeAgainEmpty) {
    auto dir = make_temp_dir("search");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / engine::SqliteSearch::file_name).c_str(), &db), SQLITE_OK);
        // The old layout is written with plain SQLite. It is a sound database with a page and a
        // digest in it, so an index that kept its contents would answer "sha256:bb" and find
        // "pitagora".
        for (const char* sql :
             {"CREATE VIRTUAL TABLE pages USING fts5(text, pack UNINDEXED, kind UNINDEXED, subject UNINDEXED, page UNINDEXED)",
              "CREATE TABLE packs (pack TEXT PRIMARY KEY NOT NULL, digest TEXT NOT NULL) STRICT, WITHOUT ROWID",
              "INSERT INTO pages VALUES ('Teorema e Pitagorës', 'mat-kuiz-1', 'quiz', 'mat', 0)",
              "INSERT INTO packs VALUES ('mat-kuiz-1', 'sha256:bb')", "PRAGMA user_version = 1"})
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    Index i(dir);
    // The streamed front() is evaluated only when the check fails, that is when there is a line to
    // show.
    EXPECT_TRUE(i.log.lines().empty()) << i.log.lines().front();
    EXPECT_EQ(i.search.indexed_digest("mat-kuiz-1"), "") << "its items are indexed again";
    EXPECT_TRUE(i.found("pitagora").empty());
    ASSERT_TRUE(i.search.index_item("mat-kuiz-1", "1:2", kQuiz));
    EXPECT_EQ(i.found("pitagora"), std::vector<std::string>{"mat-kuiz-1:0"});
    EXPECT_EQ(i.search.indexed_items(), std::vector<std::string>{"mat-kuiz-1"});
}

TEST(SqliteSearch, WhatAStudentTypesIsNeverReadAsQuerySyntax) {
    // Each typed word becomes a quoted FTS5 string, which makes OR and NEAR plain words, with a
    // star outside the quotes for matching by beginning. "TABLE" has five letters and ends in a
    // vowel, so it becomes "TABL"; "dytë" has four and stays whole. Of ten words the first eight
    // are kept.
    const struct {
        const char* typed;
        const char* expression;
    } cases[] = {
        {"Pitagora", "\"Pitagor\"*"},          // five letters or more: the last vowel left out
        {"fuqisë", "\"fuqis\"*"},
        {"fuqise\xCC\x88", "\"fuqis\"*"},      // ë written as e and a combining mark
        {"ekuacion  dytë", "\"ekuacion\"* \"dytë\"*"},
        {"a\" OR b*", "\"a\"* \"OR\"* \"b\"*"},
        {"NEAR(x y) -z ^w", "\"NEAR\"* \"x\"* \"y\"* \"z\"* \"w\"*"},
        {"'); DROP TABLE pages; --", "\"DROP\"* \"TABL\"* \"pages\"*"},
        {"***", ""},
        {"1 2 3 4 5 6 7 8 9 10", "\"1\"* \"2\"* \"3\"* \"4\"* \"5\"* \"6\"* \"7\"* \"8\"*"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::SqliteSearch::match_expression(c.typed), c.expression) << c.typed;
    auto dir = make_temp_dir("search");
    Index i(dir);
    ASSERT_TRUE(i.search.index_item("p", "d", kQuiz));
    // The strings compared above do not show that FTS5 accepts them, so each query is run as well.
    for (const auto& c : cases) EXPECT_NO_FATAL_FAILURE(i.search.search(c.typed));
    EXPECT_TRUE(i.log.lines().empty()) << i.log.lines().front();
}
