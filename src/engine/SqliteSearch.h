#pragma once
// The search index of the page text of every pack the app holds: SQLite FTS5 in a database file
// of its own in the persistent data folder, one row per page with its pack, kind (lesson, quiz,
// practice, paper), subject and page position. Words match without their diacritics ("fuqise"
// finds "fuqisë"), and a word matches the words that begin like it, its last vowel left out
// ("Pitagora" finds "Pitagorës", "dallori" finds "dallorin"). A pack is
// indexed whole in one transaction, replacing what it had, and remembers the digest it was
// indexed from, so a pack that changed is indexed again. A damaged index is set aside and made
// again from the packs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/SqliteFile.h"
#include "platform/Log.h"

struct sqlite3_stmt;

namespace engine {

struct SearchPage {
    std::string kind, subject;
    std::int32_t page = 0;  // the page's position in its pack, from 0
    std::string text;       // the page's words, in reading order
};

struct SearchHit {
    std::string pack, kind, subject;
    std::int32_t page = 0;
    std::string line;  // the words around the hit, the hit itself between "[" and "]"
};

struct SearchFilter {
    std::string kind, subject;  // empty: any
};

class SqliteSearch {
public:
    static constexpr const char* file_name = "search.db";
    static constexpr int schema_version = 1;
    static constexpr std::size_t max_query_words = 8;

    SqliteSearch(const std::filesystem::path& folder, platform::Log& log);
    ~SqliteSearch();
    SqliteSearch(const SqliteSearch&) = delete;
    SqliteSearch& operator=(const SqliteSearch&) = delete;

    // Replaces every page of `pack` with `pages`, as read from the pack whose digest is `digest`.
    bool index_pack(const std::string& pack, const std::string& digest, const std::vector<SearchPage>& pages);
    // The digest `pack` was last indexed from, or "" when it is not in the index.
    std::string indexed_digest(const std::string& pack) const;
    void remove_pack(const std::string& pack);

    // The pages holding every word of `query` (whatever else the student typed, only letters and
    // digits count), best first, at most `limit`; none for a query without a word.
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
    sqlite3_stmt* remember_ = nullptr;
    sqlite3_stmt* forget_ = nullptr;
    sqlite3_stmt* search_ = nullptr;
    SqliteFile file_;
};

}  // namespace engine
