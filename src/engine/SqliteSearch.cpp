#include "engine/SqliteSearch.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The page text, folded by FTS5's own Unicode tokenizer; the other columns are only read back.
// `boxes` holds four 16-bit fractions (x, y, w, h, little-endian, 65535 the whole side) a word.
constexpr const char* kCreatePages =
    "CREATE VIRTUAL TABLE IF NOT EXISTS pages USING fts5(text, item UNINDEXED, kind UNINDEXED, subject UNINDEXED, "
    "page UNINDEXED, entry UNINDEXED, boxes UNINDEXED, tokenize = 'unicode61 remove_diacritics 2')";
constexpr const char* kCreateItems =
    "CREATE TABLE IF NOT EXISTS items (item TEXT PRIMARY KEY NOT NULL, digest TEXT NOT NULL) STRICT, WITHOUT ROWID";
// The index is made again from the packs: an earlier schema's tables simply go.
constexpr const char* kFromVersion1 = "DROP TABLE IF EXISTS pages; DROP TABLE IF EXISTS packs";

// Around each matched token in the highlighted text; never in an indexed page (page_of makes
// a control character within a word a no-break space).
constexpr char kMarkOpen = '\x01';
constexpr char kMarkClose = '\x02';

constexpr float kBoxUnit = 65535.0f;

std::uint16_t fraction_bits(float v) {
    const float scaled = std::clamp(v, 0.0f, 1.0f) * kBoxUnit + 0.5f;
    return static_cast<std::uint16_t>(scaled);
}

std::string encode_boxes(const std::vector<SearchBox>& boxes) {
    std::string out;
    out.reserve(boxes.size() * 8);
    for (const SearchBox& b : boxes)
        for (float v : {b.x, b.y, b.w, b.h}) {
            const std::uint16_t bits = fraction_bits(v);
            out.push_back(static_cast<char>(bits & 0xFF));
            out.push_back(static_cast<char>(bits >> 8));
        }
    return out;
}

SearchBox decode_box(const unsigned char* p) {
    float v[4];
    for (int k = 0; k < 4; ++k) v[k] = static_cast<float>(p[2 * k] | (p[2 * k + 1] << 8)) / kBoxUnit;
    return {v[0], v[1], v[2], v[3]};
}

// The boxes of the words the highlighted text marks, when the stored boxes are the words'.
std::vector<SearchBox> marks_of(const unsigned char* text, int text_bytes, const unsigned char* boxes, int box_bytes) {
    std::vector<std::size_t> marked;
    std::size_t word = 0;
    bool open = false, this_word = false;
    for (int i = 0; i < text_bytes; ++i) {
        const unsigned char c = text[i];
        if (c == ' ') {
            if (this_word) marked.push_back(word);
            ++word;
            this_word = open;  // a match that runs on into the next word
        } else if (c == kMarkOpen) {
            open = this_word = true;
        } else if (c == kMarkClose) {
            open = false;
        }
    }
    if (this_word) marked.push_back(word);
    const std::size_t words = text_bytes > 0 ? word + 1 : 0;
    std::vector<SearchBox> marks;
    if (!boxes || box_bytes < 0 || static_cast<std::size_t>(box_bytes) != words * 8) return marks;
    for (std::size_t w : marked) marks.push_back(decode_box(boxes + w * 8));
    return marks;
}

// A word of a page as the index keeps it: one word of the text, however the recogniser spelt
// it, so the text's words and the boxes stay parallel.
void append_word(std::string& text, const std::string& word) {
    for (char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == ' ' || c == 0x7F) text += "\xC2\xA0";  // no-break space: still between words
        else text += ch;
    }
}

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
      file_(folder, log, {"Search index", file_name, "the index lasts", "an empty index", {kCreatePages, kCreateItems,
             "PRAGMA user_version = " + std::to_string(schema_version)}, schema_version, {kFromVersion1}},
            [this](sqlite3* db) {
                // The index is made again from the packs whenever it is lost, so a commit need
                // not wait for the disk: a power cut can cost the latest items (they are read
                // again), never the file's consistency, which the log keeps in WAL mode.
                if (int rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
                    return rc;
                const std::pair<const char*, sqlite3_stmt**> statements[] = {
                    {"INSERT INTO pages (text, item, kind, subject, page, entry, boxes) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", &insert_},
                    {"DELETE FROM pages WHERE item = ?1", &remove_},
                    {"SELECT digest FROM items WHERE item = ?1", &digest_},
                    {"SELECT item FROM items ORDER BY item", &items_},
                    {"INSERT INTO items (item, digest) VALUES (?1, ?2) "
                     "ON CONFLICT (item) DO UPDATE SET digest = excluded.digest", &remember_},
                    {"DELETE FROM items WHERE item = ?1", &forget_},
                    // ?2 and ?3 are the filters, empty for any.
                    {"SELECT item, kind, subject, page, entry, snippet(pages, 0, '[', ']', '…', 10), "
                     "highlight(pages, 0, char(1), char(2)), boxes FROM pages "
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
                for (sqlite3_stmt** s : {&insert_, &remove_, &digest_, &items_, &remember_, &forget_, &search_}) {
                    sqlite3_finalize(*s);
                    *s = nullptr;
                }
            }) {}

SqliteSearch::~SqliteSearch() = default;

SearchPage SqliteSearch::page_of(const PageTextPage& record, std::string kind, std::string subject, std::int32_t page,
                                 std::string entry) {
    SearchPage p{std::move(kind), std::move(subject), page, "", std::move(entry), {}};
    const float width = static_cast<float>(std::max(record.width, 1));
    const float height = static_cast<float>(std::max(record.height, 1));
    p.boxes.reserve(record.words.size());
    for (const PageTextWord& w : record.words) {
        if (!p.text.empty()) p.text += ' ';
        append_word(p.text, w.text);
        p.boxes.push_back({static_cast<float>(w.x) / width, static_cast<float>(w.y) / height,
                           static_cast<float>(w.w) / width, static_cast<float>(w.h) / height});
    }
    return p;
}

bool SqliteSearch::step_done(sqlite3_stmt* s, const char* what) const {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    log_.warning(std::string("Search index: cannot ") + what + ": " + file_.error());
    return false;
}

bool SqliteSearch::index_item(const std::string& item, const std::string& digest, const std::vector<SearchPage>& pages) {
    sqlite3* db = file_.db();
    if (!db || !insert_) return false;
    // Whole or not at all: an item half indexed would hide its other pages from every search.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log_.warning("Search index: cannot index " + item + ": " + file_.error());
        return false;
    }
    bool ok = true;
    bind(remove_, 1, item);
    ok = step_done(remove_, "remove an item's pages");
    std::string boxes;
    for (const SearchPage& p : pages) {
        if (!ok) break;
        bind(insert_, 1, p.text);
        bind(insert_, 2, item);
        bind(insert_, 3, p.kind);
        bind(insert_, 4, p.subject);
        sqlite3_bind_int(insert_, 5, p.page);
        bind(insert_, 6, p.entry);
        boxes = encode_boxes(p.boxes);
        sqlite3_bind_blob(insert_, 7, boxes.data(), static_cast<int>(boxes.size()), SQLITE_TRANSIENT);
        ok = step_done(insert_, "add a page");
    }
    if (ok) {
        bind(remember_, 1, item);
        bind(remember_, 2, digest);
        ok = step_done(remember_, "remember an item");
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    log_.warning("Search index: " + item + " is not indexed");
    return false;
}

std::string SqliteSearch::indexed_digest(const std::string& item) const {
    if (!digest_) return "";
    bind(digest_, 1, item);
    std::string digest = sqlite3_step(digest_) == SQLITE_ROW ? text_at(digest_, 0) : "";
    sqlite3_reset(digest_);
    sqlite3_clear_bindings(digest_);
    return digest;
}

std::vector<std::string> SqliteSearch::indexed_items() const {
    std::vector<std::string> items;
    if (!items_) return items;
    int rc;
    while ((rc = sqlite3_step(items_)) == SQLITE_ROW) items.push_back(text_at(items_, 0));
    if (rc != SQLITE_DONE) log_.warning("Search index: cannot list the items: " + file_.error());
    sqlite3_reset(items_);
    return items;
}

void SqliteSearch::remove_item(const std::string& item) {
    sqlite3* db = file_.db();
    if (!db || !remove_) return;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bind(remove_, 1, item);
    bool ok = step_done(remove_, "remove an item's pages");
    bind(forget_, 1, item);
    ok = step_done(forget_, "forget an item") && ok;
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
    sqlite3_bind_int64(search_, 4, static_cast<sqlite3_int64>(std::min<std::size_t>(limit, INT64_MAX)));
    int rc;
    while ((rc = sqlite3_step(search_)) == SQLITE_ROW) {
        SearchHit h{text_at(search_, 0), text_at(search_, 1), text_at(search_, 2), sqlite3_column_int(search_, 3),
                    text_at(search_, 4), text_at(search_, 5), {}};
        // The tokenizer's own highlight, so a mark is exactly a match: folded as the index folds.
        const auto* marked = sqlite3_column_text(search_, 6);
        const int marked_bytes = sqlite3_column_bytes(search_, 6);
        const auto* boxes = static_cast<const unsigned char*>(sqlite3_column_blob(search_, 7));
        const int box_bytes = sqlite3_column_bytes(search_, 7);
        h.marks = marks_of(marked, marked_bytes, boxes, box_bytes);
        hits.push_back(std::move(h));
    }
    if (rc != SQLITE_DONE) log_.warning("Search index: cannot search: " + file_.error());
    sqlite3_reset(search_);
    sqlite3_clear_bindings(search_);
    return hits;
}

}  // namespace engine
