/*
 * Converts recognised page text, words with their boxes and line numbers, to JSON and back.
 * Writing accepts whatever it is given, while reading treats the input as foreign: it checks size,
 * nesting, format and version first, then each page and each word, and stops at the first problem
 * with a message that says where it is. Pages are gathered in a local list and reach the caller
 * only when the whole document has passed.
 */
#include "engine/PageText.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// Only JSON integers pass: 2.0 is a float and is refused. The value is read as a long long so that
// the range test comes before the narrowing to int. An unsigned number too large even for that
// wraps to a negative one and falls below min, which is 0 or 1 for the callers here.
bool get_int(const json& o, const char* key, int min, int& out, std::string& error, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) {
        error = where + ": \"" + key + "\" must be an integer";
        return false;
    }
    const auto v = it->get<long long>();
    if (v < min || v > std::numeric_limits<int>::max()) {
        error = where + ": \"" + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::string write_page_text(const std::vector<PageTextPage>& pages) {
    // Keys in the documented order, for a reader of the file.
    using ordered = nlohmann::ordered_json;
    // ordered_json keeps the order of insertion, where plain json would sort the keys by name.
    ordered out = {{"format", "provim-page-text"}, {"version", page_text_version}, {"language", "sqi"}};
    ordered list = ordered::array();
    for (const auto& p : pages) {
        ordered words = ordered::array();
        for (const auto& w : p.words)
            words.push_back({{"text", w.text}, {"x", w.x}, {"y", w.y}, {"w", w.w}, {"h", w.h}, {"line", w.line}});
        list.push_back({{"entry", p.entry}, {"width", p.width}, {"height", p.height}, {"words", std::move(words)}});
    }
    out["pages"] = std::move(list);
    // Replace, not throw, on bytes that are not UTF-8: a recogniser's output is outside input too.
    return out.dump(-1, ' ', false, ordered::error_handler_t::replace) + "\n";
}

namespace {

bool parse_into(std::string_view text, std::vector<PageTextPage>& pages, std::string& error,
                const PageTextLimits& limits) {
    // Tested before parsing, so an oversized text costs no parsing work.
    if (text.size() > limits.max_bytes) {
        error = std::to_string(text.size()) + " bytes, more than the limit of " + std::to_string(limits.max_bytes);
        return false;
    }
    // The depth is bounded while parsing, so a deep nest costs no stack.
    bool too_deep = false;
    json doc = json::parse(
        text.begin(), text.end(),
        [&](int depth, json::parse_event_t, json&) {
            // The flag stays set once raised, so all later events are refused as well and their
            // values are dropped rather than stored.
            if (static_cast<std::size_t>(depth) > limits.max_depth) too_deep = true;
            return !too_deep;
        },
        false);
    // Has to come before the check of the document: refused events can leave it discarded, and the
    // message would then blame the JSON instead of the depth.
    if (too_deep) {
        error = "nested deeper than " + std::to_string(limits.max_depth) + " levels";
        return false;
    }
    // Exceptions are switched off in the parse call, so malformed text arrives here as a discarded
    // value.
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto format = doc.find("format");
    // The comparison works for a value of any type: a number or an array is simply unequal and
    // does not throw.
    if (format == doc.end() || *format != "provim-page-text") {
        error = "\"format\" is not \"provim-page-text\"";
        return false;
    }
    int version = 0;
    if (!get_int(doc, "version", 0, version, error, "the asset")) return false;
    if (version != page_text_version) {
        error = "version " + std::to_string(version) + " is not known (this tool reads " +
                std::to_string(page_text_version) + ")";
        return false;
    }
    auto list = doc.find("pages");
    if (list == doc.end() || !list->is_array()) {
        error = "\"pages\" must be an array";
        return false;
    }
    if (list->size() > limits.max_pages) {
        error = std::to_string(list->size()) + " pages, more than the limit of " + std::to_string(limits.max_pages);
        return false;
    }
    // Counts words over all pages, not per page. With a limit of 100, pages of 60 and 50 words are
    // refused at the second, before any of its words are read.
    std::size_t all_words = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        // Errors name the page by its index until its entry has been read, and by that entry
        // afterwards.
        std::string where = "page " + std::to_string(i);
        if (!p.is_object()) {
            error = where + ": not an object";
            return false;
        }
        PageTextPage page;
        auto entry = p.find("entry");
        // The order of the tests matters: get_ref throws on a value that is not a string, so the
        // type is checked first.
        if (entry == p.end() || !entry->is_string() || entry->get_ref<const std::string&>().empty()) {
            error = where + ": \"entry\" must be a non-empty string";
            return false;
        }
        page.entry = *entry;
        where = "page \"" + page.entry + "\"";
        // At least 1 each way, so a page without area is refused.
        if (!get_int(p, "width", 1, page.width, error, where) || !get_int(p, "height", 1, page.height, error, where))
            return false;
        auto words = p.find("words");
        if (words == p.end() || !words->is_array()) {
            error = where + ": \"words\" must be an array";
            return false;
        }
        all_words += words->size();
        if (all_words > limits.max_words) {
            error = "more than " + std::to_string(limits.max_words) + " words";
            return false;
        }
        for (std::size_t k = 0; k < words->size(); ++k) {
            const json& w = (*words)[k];
            const std::string at = where + ", word " + std::to_string(k);
            if (!w.is_object()) {
                error = at + ": not an object";
                return false;
            }
            PageTextWord word;
            auto t = w.find("text");
            if (t == w.end() || !t->is_string() || t->get_ref<const std::string&>().empty()) {
                error = at + ": \"text\" must be a non-empty string";
                return false;
            }
            word.text = *t;
            // The limit is in bytes of UTF-8, so a word with accented letters reaches it with
            // fewer characters.
            if (word.text.size() > limits.max_word_bytes) {
                error = at + ": text longer than " + std::to_string(limits.max_word_bytes) + " bytes";
                return false;
            }
            // Zero is allowed for all five, so a box may have no width or height.
            if (!get_int(w, "x", 0, word.x, error, at) || !get_int(w, "y", 0, word.y, error, at) ||
                !get_int(w, "w", 0, word.w, error, at) || !get_int(w, "h", 0, word.h, error, at) ||
                !get_int(w, "line", 0, word.line, error, at))
                return false;
            // Added as long long because x and w may each be as large as an int can hold, and
            // their int sum would overflow. A box may touch the edge: on a page 100 wide, x 90
            // with w 10 passes and w 11 is refused.
            if (static_cast<long long>(word.x) + word.w > page.width ||
                static_cast<long long>(word.y) + word.h > page.height) {
                error = at + ": box " + std::to_string(word.x) + "," + std::to_string(word.y) + " " +
                        std::to_string(word.w) + "x" + std::to_string(word.h) + " is outside the " +
                        std::to_string(page.width) + "x" + std::to_string(page.height) + " image";
                return false;
            }
            page.words.push_back(std::move(word));
        }
        pages.push_back(std::move(page));
    }
    return true;
}

}  // namespace

bool parse_page_text(std::string_view text, std::vector<PageTextPage>& pages, std::string& error,
                     const PageTextLimits& limits) {
    // A refused asset leaves nothing half read behind.
    std::vector<PageTextPage> read;
    // What the caller had in pages is gone even when the text is refused. As this runs before the
    // parsing, text must not view a string stored in pages.
    pages.clear();
    if (!parse_into(text, read, error, limits)) return false;
    pages = std::move(read);
    return true;
}

}  // namespace engine
