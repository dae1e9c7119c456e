#pragma once
// The search index of the page text of every study item the app holds: SQLite FTS5 in a database
// file of its own in the persistent data folder, one row per page with its item, kind (lesson,
// quiz, practice, paper), subject, page position, image name and the boxes of its words. Words
// match without their diacritics ("fuqise" finds "fuqisë"), and a word matches the words that
// begin like it, its last vowel left out ("Pitagora" finds "Pitagorës", "dallori" finds
// "dallorin"). An item is indexed whole in one transaction, replacing what it had, and remembers
// the identity of the file it was indexed from, so an item whose file changed is indexed again.
// A damaged index is set aside and made again from the packs; so is one of an earlier schema.
// Blocking: the search service calls it on its worker.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/PageText.h"
#include "engine/SqliteFile.h"
#include "platform/Log.h"
#include "platform/Search.h"

struct sqlite3_stmt;

namespace engine {

using platform::SearchBox;
using platform::SearchFilter;
using platform::SearchHit;

struct SearchPage {
    std::string kind, subject;
    std::int32_t page = 0;  // the page's position among its pack's images, from 0
    std::string text;       // the page's words in reading order, joined by single spaces
    std::string entry;      // the page image's name in its pack
    // The box of each word of `text`, in its order; none when the page's boxes are not known.
    std::vector<SearchBox> boxes;
};

class SqliteSearch {
public:
    static constexpr const char* file_name = "search.db";
    // 2: items in place of packs, and each page's image name and word boxes.
    static constexpr int schema_version = 2;
    static constexpr std::size_t max_query_words = 8;

    SqliteSearch(const std::filesystem::path& folder, platform::Log& log);
    ~SqliteSearch();
    SqliteSearch(const SqliteSearch&) = delete;
    SqliteSearch& operator=(const SqliteSearch&) = delete;

    // The page as the index takes it from its page-text record: the words in reading order,
    // their boxes as fractions of the record's image size.
    static SearchPage page_of(const PageTextPage& record, std::string kind, std::string subject, std::int32_t page,
                              std::string entry);

    // Replaces every page of `item` with `pages`, as read from the file of identity `digest`.
    bool index_item(const std::string& item, const std::string& digest, const std::vector<SearchPage>& pages);
    // The identity `item` was last indexed from, or "" when it is not in the index.
    std::string indexed_digest(const std::string& item) const;
    // Every item the index holds, pages or none, in byte order.
    std::vector<std::string> indexed_items() const;
    void remove_item(const std::string& item);

    // The pages holding every word of `query` (whatever else the student typed, only letters and
    // digits count), best first, at most `limit`; none for a query without a word. Each hit marks
    // the boxes of the page's words that hold a match.
    std::vector<SearchHit> search(const std::string& query, const SearchFilter& filter = {}, std::size_t limit = 50) const;
    // The query as FTS5 reads it: each word quoted, as the beginning of a word (without the
    // last vowel of a word of five letters or more); "" without one.
    static std::string match_expression(const std::string& query);

    const std::filesystem::path& path() const { return file_.path(); }

private:
    bool step_done(sqlite3_stmt* s, const char* what) const;

    platform::Log& log_;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* digest_ = nullptr;
    sqlite3_stmt* items_ = nullptr;
    sqlite3_stmt* remember_ = nullptr;
    sqlite3_stmt* forget_ = nullptr;
    sqlite3_stmt* search_ = nullptr;
    SqliteFile file_;
};

}  // namespace engine
