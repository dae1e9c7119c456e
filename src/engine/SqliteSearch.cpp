#include "engine/SqliteSearch.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The page text, folded by FTS5's own Unicode tokenizer; the other columns are only read back.
constexpr const char* kCreatePages =
    "CREATE VIRTUAL TABLE IF NOT EXISTS pages USING fts5(text, pack UNINDEXED, kind UNINDEXED, subject UNINDEXED, "
    "page UNINDEXED, tokenize = 'unicode61 remove_diacritics 2')";
constexpr const char* kCreatePacks =
    "CREATE TABLE IF NOT EXISTS packs (pack TEXT PRIMARY KEY NOT NULL, digest TEXT NOT NULL) STRICT, WITHOUT ROWID";

std::string text_at(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

void bind(sqlite3_stmt* s, int k, const std::string& text) {
    sqlite3_bind_text(s, k, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Albanian words change their endings ("Pitagora", "Pitagorës"; "dallori", "dallorin"): a word
// of five letters or more is looked for without its last vowel, as the beginning of a word.
std::string without_ending(const std::string& word) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(word.data());
    const auto n = static_cast<std::int32_t>(word.size());
    std::int32_t letters = 0, last = 0;
    UChar32 c = 0, final_letter = 0;
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t start = i;
        U8_NEXT(s, i, n, c);
        if (U_GET_GC_MASK(c) & U_GC_M_MASK) continue;  // a mark belongs to the letter before it
        ++letters;
        last = start;
        final_letter = c;
    }
    if (letters < 5) return word;
    switch (u_tolower(final_letter)) {
        case 'a': case 'e': case 'i': case 'o': case 'u': case 'y': case 0xEB:  // ë
            return word.substr(0, static_cast<std::size_t>(last));
        default:
            return word;
    }
}

}  // namespace

SqliteSearch::SqliteSearch(const fs::path& folder, platform::Log& log)
    : log_(log),
      file_(folder, log, {"Search index", file_name, "the index lasts", "an empty index", {kCreatePages, kCreatePacks,
             "PRAGMA user_version = " + std::to_string(schema_version)}, schema_version},
            [this](sqlite3* db) {
                const std::pair<const char*, sqlite3_stmt**> statements[] = {
                    {"INSERT INTO pages (text, pack, kind, subject, page) VALUES (?1, ?2, ?3, ?4, ?5)", &insert_},
                    {"DELETE FROM pages WHERE pack = ?1", &remove_},
                    {"SELECT digest FROM packs WHERE pack = ?1", &digest_},
                    {"INSERT INTO packs (pack, digest) VALUES (?1, ?2) "
                     "ON CONFLICT (pack) DO UPDATE SET digest = excluded.digest", &remember_},
                    {"DELETE FROM packs WHERE pack = ?1", &forget_},
                    // ?2 and ?3 are the filters, empty for any.
                    {"SELECT pack, kind, subject, page, snippet(pages, 0, '[', ']', '…', 10) FROM pages "
                     "WHERE pages MATCH ?1 AND (?2 = '' OR kind = ?2) AND (?3 = '' OR subject = ?3) "
                     "ORDER BY rank LIMIT ?4", &search_},
                };
                for (const auto& [sql, stmt] : statements) {
                    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
                    if (rc != SQLITE_OK) return rc;
                }
                return SQLITE_OK;
            },
            [this] {
                for (sqlite3_stmt** s : {&insert_, &remove_, &digest_, &remember_, &forget_, &search_}) {
                    sqlite3_finalize(*s);
                    *s = nullptr;
                }
            }) {}

SqliteSearch::~SqliteSearch() = default;

bool SqliteSearch::step_done(sqlite3_stmt* s, const char* what) const {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    log_.warning(std::string("Search index: cannot ") + what + ": " + file_.error());
    return false;
}

bool SqliteSearch::index_pack(const std::string& pack, const std::string& digest, const std::vector<SearchPage>& pages) {
    sqlite3* db = file_.db();
    if (!db || !insert_) return false;
    // Whole or not at all: a pack half indexed would hide its other pages from every search.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log_.warning("Search index: cannot index " + pack + ": " + file_.error());
        return false;
    }
    bool ok = true;
    bind(remove_, 1, pack);
    ok = step_done(remove_, "remove a pack's pages");
    for (const SearchPage& p : pages) {
        if (!ok) break;
        bind(insert_, 1, p.text);
        bind(insert_, 2, pack);
        bind(insert_, 3, p.kind);
        bind(insert_, 4, p.subject);
        sqlite3_bind_int(insert_, 5, p.page);
        ok = step_done(insert_, "add a page");
    }
    if (ok) {
        bind(remember_, 1, pack);
        bind(remember_, 2, digest);
        ok = step_done(remember_, "remember a pack");
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    log_.warning("Search index: " + pack + " is not indexed");
    return false;
}

std::string SqliteSearch::indexed_digest(const std::string& pack) const {
    if (!digest_) return "";
    bind(digest_, 1, pack);
    std::string digest = sqlite3_step(digest_) == SQLITE_ROW ? text_at(digest_, 0) : "";
    sqlite3_reset(digest_);
    sqlite3_clear_bindings(digest_);
    return digest;
}

void SqliteSearch::remove_pack(const std::string& pack) {
    sqlite3* db = file_.db();
    if (!db || !remove_) return;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bind(remove_, 1, pack);
    bool ok = step_done(remove_, "remove a pack's pages");
    bind(forget_, 1, pack);
    ok = step_done(forget_, "forget a pack") && ok;
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SqliteSearch::match_expression(const std::string& query) {
    // Letters and digits make words; everything else (quotes, stars, FTS5's own operators)
    // only ends a word, so what a student types is never read as query syntax.
    std::vector<std::string> words;
    std::string word;
    const auto* s = reinterpret_cast<const std::uint8_t*>(query.data());
    const auto n = static_cast<std::int32_t>(query.size());
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        // Letters, digits and the marks that combine with a letter ("e" and U+0308 is "ë").
        if (c >= 0 && (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_isdigit(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK))) {
            word.append(query, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    if (words.size() > max_query_words) words.resize(max_query_words);
    for (std::string& w : words) w = without_ending(w);
    std::string expr;
    for (const std::string& w : words) expr += (expr.empty() ? "\"" : " \"") + w + "\"*";
    return expr;
}

std::vector<SearchHit> SqliteSearch::search(const std::string& query, const SearchFilter& filter, std::size_t limit) const {
    std::vector<SearchHit> hits;
    const std::string expr = match_expression(query);
    if (expr.empty() || !search_ || limit == 0) return hits;
    bind(search_, 1, expr);
    bind(search_, 2, filter.kind);
    bind(search_, 3, filter.subject);
    sqlite3_bind_int64(search_, 4, static_cast<sqlite3_int64>(limit));
    int rc;
    while ((rc = sqlite3_step(search_)) == SQLITE_ROW)
        hits.push_back({text_at(search_, 0), text_at(search_, 1), text_at(search_, 2), sqlite3_column_int(search_, 3),
                        text_at(search_, 4)});
    if (rc != SQLITE_DONE) log_.warning("Search index: cannot search: " + file_.error());
    sqlite3_reset(search_);
    sqlite3_clear_bindings(search_);
    return hits;
}

}  // namespace engine
