#include "engine/SceneFile.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "platform/Image.h"
#include "platform/Registry.h"
#include "platform/ui/LayoutRect.h"

namespace engine {

using platform::Value;

namespace {

using json = nlohmann::json;

// A container's elements, moved out of a scratch vector into one of their exact size.
template <class Items>
Items exact(Items& scratch) {
    Items out;
    out.reserve(scratch.size());
    std::move(scratch.begin(), scratch.end(), std::back_inserter(out));
    scratch.clear();
    return out;
}

// A record's keys in sorted order, the last of a key given twice kept, as a parse into
// nlohmann::json leaves them.
void order_record(Value::Record& r) {
    if (r.size() < 2) return;
    auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Equal keys stay in file order, so the last of each run is the one given last. The records
    // of a scene are short: an insertion sort needs no buffer.
    if (r.size() <= 16) {
        for (auto it = std::next(r.begin()); it != r.end(); ++it)
            if (before(*it, *std::prev(it))) {
                auto moved = std::move(*it);
                auto hole = it;
                for (; hole != r.begin() && before(moved, *std::prev(hole)); --hole) *hole = std::move(*std::prev(hole));
                *hole = std::move(moved);
            }
    } else {
        std::stable_sort(r.begin(), r.end(), before);
    }
    auto kept = r.begin();
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (std::next(it) != r.end() && std::next(it)->first == it->first) continue;
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    r.erase(kept, r.end());
}

// Reads well-formed text, the common case, straight into a value tree, the same tree that the
// parser's events below build. It gives up at anything else (a fault, a byte order mark, an
// integer past 64 bits, a number too small or large for a double, nesting past the bound) and
// leaves that text to the parser, whose verdict and messages stand.
class DirectReader {
public:
    DirectReader(std::string_view text, int max_depth)
        : p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

    bool read(Value& out) {
        skip_space();
        if (!value(out, 0)) return false;
        skip_space();
        return p_ == end_;
    }
    // Another text, read with the scratch space of the last.
    void reset(std::string_view text) {
        p_ = text.data();
        end_ = text.data() + text.size();
    }

protected:
    void skip_space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    // `open`: the lists and records around this value.
    bool value(Value& out, int open) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return record(out, open);
            case '[': return list(out, open);
            case '"': {
                std::string s;
                if (!text(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case 't': out = Value(true); return literal("true");
            case 'f': out = Value(false); return literal("false");
            case 'n': out = Value(); return literal("null");
            default: return number(out);
        }
    }

    // A container's elements gather in the scratch vector of its depth, then move to one of
    // their exact size: fewer allocations, and a smaller tree for the passes after.
    bool list(Value& out, int open) {
        if (open >= max_depth_) return false;
        ++p_;
        if (lists_.size() <= static_cast<std::size_t>(open)) lists_.resize(static_cast<std::size_t>(open) + 1);
        Value::List& items = lists_[static_cast<std::size_t>(open)];
        items.clear();
        skip_space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            out = Value::list();
            return true;
        }
        for (;;) {
            skip_space();
            items.emplace_back();
            if (!value(items.back(), open + 1)) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            out = Value(exact(items));
            return true;
        }
    }

    bool record(Value& out, int open) {
        if (open >= max_depth_) return false;
        ++p_;
        if (records_.size() <= static_cast<std::size_t>(open)) records_.resize(static_cast<std::size_t>(open) + 1);
        Value::Record& items = records_[static_cast<std::size_t>(open)];
        items.clear();
        skip_space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            out = Value::record();
            return true;
        }
        for (;;) {
            skip_space();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !text(key)) return false;
            skip_space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skip_space();
            items.emplace_back(std::move(key), Value());
            if (!value(items.back().second, open + 1)) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            order_record(items);
            out = Value(exact(items));
            return true;
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Four hex digits after "\u".
    bool code_unit(unsigned& unit) {
        if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return false;
        unit = 0;
        for (int i = 2; i < 6; ++i) {
            int h = hex(p_[i]);
            if (h < 0) return false;
            unit = unit * 16 + static_cast<unsigned>(h);
        }
        p_ += 6;
        return true;
    }
    static void append_utf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // One well-formed UTF-8 sequence of two to four bytes, copied when `keep`.
    template <bool keep>
    bool utf8(std::string& s) {
        const auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
        const unsigned char c = b(0);
        int n = 0;
        unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
        if (in(c, 0xC2, 0xDF)) n = 2;
        else if (c == 0xE0) n = 3, lo = 0xA0;
        else if (in(c, 0xE1, 0xEC) || in(c, 0xEE, 0xEF)) n = 3;
        else if (c == 0xED) n = 3, hi = 0x9F;
        else if (c == 0xF0) n = 4, lo = 0x90;
        else if (in(c, 0xF1, 0xF3)) n = 4;
        else if (c == 0xF4) n = 4, hi = 0x8F;
        else return false;
        if (end_ - p_ < n || !in(b(1), lo, hi)) return false;
        for (int i = 2; i < n; ++i)
            if (!in(b(i), 0x80, 0xBF)) return false;
        if (keep) s.append(p_, static_cast<std::size_t>(n));
        p_ += n;
        return true;
    }
    // A string from its opening quote, appended to `s` when `keep`.
    template <bool keep = true>
    bool text(std::string& s) {
        ++p_;
        for (;;) {
            const char* run = p_;
            while (p_ != end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            if (keep) s.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!utf8<keep>(s)) return false;
                continue;
            }
            if (end_ - p_ < 2) return false;
            char escaped = 0;
            switch (p_[1]) {
                case '"': escaped = '"'; break;
                case '\\': escaped = '\\'; break;
                case '/': escaped = '/'; break;
                case 'b': escaped = '\b'; break;
                case 'f': escaped = '\f'; break;
                case 'n': escaped = '\n'; break;
                case 'r': escaped = '\r'; break;
                case 't': escaped = '\t'; break;
                case 'u': {
                    unsigned unit = 0;
                    if (!code_unit(unit)) return false;
                    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        unsigned low = 0;
                        if (!code_unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    }
                    if (keep) append_utf8(s, unit);
                    continue;
                }
                default: return false;
            }
            if (keep) s += escaped;
            p_ += 2;
        }
    }

    // A value checked as value() reads it, nothing of it kept.
    bool skip(int open) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
            case '[': {
                if (open >= max_depth_) return false;
                const char close = *p_ == '{' ? '}' : ']';
                const bool keyed = close == '}';
                ++p_;
                skip_space();
                if (p_ != end_ && *p_ == close) {
                    ++p_;
                    return true;
                }
                for (;;) {
                    skip_space();
                    if (keyed) {
                        if (p_ == end_ || *p_ != '"' || !skip_text()) return false;
                        skip_space();
                        if (p_ == end_ || *p_ != ':') return false;
                        ++p_;
                        skip_space();
                    }
                    if (!skip(open + 1)) return false;
                    skip_space();
                    if (p_ == end_) return false;
                    if (*p_ == ',') {
                        ++p_;
                        continue;
                    }
                    if (*p_ != close) return false;
                    ++p_;
                    return true;
                }
            }
            case '"': return skip_text();
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: {
                Value n;
                return number(n);
            }
        }
    }
    bool skip_text() { return text<false>(scratch_); }
    // A string read into scratch_, where the last one was.
    bool scratch_text() {
        scratch_.clear();
        return text(scratch_);
    }

    bool number(Value& out) {
        const char* start = p_;
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        const auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
        if (!digit()) return false;
        bool nonzero = false;  // a digit other than 0 before the exponent
        std::uint64_t whole = 0;
        bool fits = true;
        int digits = 0;  // of the whole part after a leading zero, and of the fraction
        if (*p_ == '0') {
            ++p_;
        } else {
            for (; digit(); ++p_, ++digits) {
                const unsigned d = static_cast<unsigned>(*p_ - '0');
                nonzero = true;
                if (whole > (UINT64_MAX - d) / 10) fits = false;
                else whole = whole * 10 + d;
            }
        }
        bool integral = true;
        std::uint64_t decimal = whole;  // every digit, the point left out, while 15 or fewer
        int fraction = 0;
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (!digit()) return false;
            for (; digit(); ++p_, ++digits, ++fraction) {
                nonzero = nonzero || *p_ != '0';
                if (digits < 15) decimal = decimal * 10 + static_cast<unsigned>(*p_ - '0');
            }
            // Both the digits and the power of ten are exact doubles, so their quotient is the
            // correctly rounded value, the one a full conversion gives.
            static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            if (digits <= 15 && (p_ == end_ || (*p_ != 'e' && *p_ != 'E'))) {
                const double d = static_cast<double>(decimal) / tens[fraction];
                out = Value(negative ? -d : d);
                return true;
            }
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        if (integral) {
            // Integers past 64 bits become doubles in the parser: left to it.
            if (!fits) return false;
            if (negative) {
                if (whole > static_cast<std::uint64_t>(INT64_MAX) + 1) return false;
                out = Value(whole == 0 ? std::int64_t{0} : static_cast<std::int64_t>(~(whole - 1)));
            } else if (whole > static_cast<std::uint64_t>(INT64_MAX)) {
                out = Value(static_cast<double>(whole));
            } else {
                out = Value(static_cast<std::int64_t>(whole));
            }
            return true;
        }
        double d = 0;
        auto [end, ec] = std::from_chars(start, p_, d);
        // Correctly rounded, as the parser's conversion is, for every normal double; the rest
        // (overflow, underflow, subnormals) is left to the parser.
        if (ec != std::errc() || end != p_ || !std::isfinite(d) || (d == 0 && nonzero) ||
            (d != 0 && std::fabs(d) < DBL_MIN))
            return false;
        out = Value(d);
        return true;
    }

    const char* p_;
    const char* end_;
    int max_depth_;
    // One per depth; a deque keeps each in place while deeper ones are added.
    std::deque<Value::List> lists_;
    std::deque<Value::Record> records_;
    std::string scratch_;
};

// The quick way through a well-formed scene file, in one pass and with no tree of the whole
// file: the objects' names and flags and their components' types are read, and where each
// layout rectangle's and component's record lies in the text is noted, to be parsed when its
// fields are read. It gives up at anything out of the ordinary (any fault, a key given twice, a
// key it does not know) and leaves the file to the general way, whose verdict and messages stand.
class SceneOutline : DirectReader {
public:
    struct Node {
        int parent = -1;  // -1 for a top-level object
        std::string name;
        signed char active = -1;  // -1 when not given
        std::string_view rect;    // empty when not given
        std::uint32_t first_part = 0, parts = 0;
    };
    struct Part {
        const platform::TypeInfo* type;
        std::string_view text;
    };
    std::vector<Node> nodes;
    std::vector<Part> parts;

    SceneOutline(std::string_view text, const platform::Registry& registry)
        : DirectReader(text, max_scene_json_depth), registry_(registry) {}

    bool read() {
        skip_space();
        if (p_ == end_ || *p_ != '{') return false;
        ++p_;
        skip_space();
        if (!key_is("objects") || !colon() || p_ == end_ || *p_ != '[') return false;
        if (!elements(1, [this] { return object(2, -1, 1); })) return false;
        skip_space();
        if (p_ == end_ || *p_ != '}') return false;
        ++p_;
        skip_space();
        return p_ == end_;
    }

private:
    bool key_is(std::string_view key) {
        if (p_ == end_ || *p_ != '"') return false;
        return scratch_text() && scratch_ == key;
    }
    bool colon() {
        skip_space();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skip_space();
        return true;
    }
    // A list from its "[", each element read by `element`.
    template <class Element>
    bool elements(int open, Element&& element) {
        if (open >= max_depth_) return false;
        ++p_;
        skip_space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            skip_space();
            if (!element()) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            return true;
        }
    }
    // A record from its "{", each key and value read by `entry` (with the key in scratch_).
    template <class Entry>
    bool entries(int open, Entry&& entry) {
        if (p_ == end_ || *p_ != '{' || open >= max_depth_) return false;
        ++p_;
        skip_space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            skip_space();
            if (p_ == end_ || *p_ != '"' || !scratch_text() || !colon() || !entry()) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            return true;
        }
    }
    bool object(int open, int parent, int depth) {
        if (depth > max_scene_object_depth) return false;
        const auto at = nodes.size();
        nodes.emplace_back();
        nodes.back().parent = parent;
        unsigned seen = 0;  // a bit for each key read
        auto once = [&seen](unsigned bit) {
            if (seen & bit) return false;
            seen |= bit;
            return true;
        };
        bool ok = entries(open, [&] {
            if (scratch_ == "name") {
                return once(1) && p_ != end_ && *p_ == '"' && text(nodes[at].name);
            }
            if (scratch_ == "active") {
                if (!once(2)) return false;
                const bool on = p_ != end_ && *p_ == 't';
                nodes[at].active = on ? 1 : 0;
                return literal(on ? "true" : "false");
            }
            if (scratch_ == "rect") {
                const char* start = p_;
                if (!once(4) || p_ == end_ || *p_ != '{' || !skip(open + 1)) return false;
                nodes[at].rect = std::string_view(start, static_cast<std::size_t>(p_ - start));
                return true;
            }
            if (scratch_ == "components") {
                if (!once(8) || p_ == end_ || *p_ != '[') return false;
                nodes[at].first_part = static_cast<std::uint32_t>(parts.size());
                if (!elements(open + 1, [&] { return component(open + 2); })) return false;
                nodes[at].parts = static_cast<std::uint32_t>(parts.size()) - nodes[at].first_part;
                return true;
            }
            if (scratch_ == "children") {
                if (!once(16) || p_ == end_ || *p_ != '[') return false;
                return elements(open + 1, [&] { return object(open + 2, static_cast<int>(at), depth + 1); });
            }
            return false;
        });
        return ok && (seen & 1);
    }
    bool component(int open) {
        const char* start = p_;
        const platform::TypeInfo* type = nullptr;
        bool typed = false;
        bool ok = entries(open, [&] {
            if (scratch_ != "type") return skip(open + 1);
            if (typed || p_ == end_ || *p_ != '"' || !scratch_text()) return false;
            typed = true;
            type = scratch_ == "LayoutRect" ? nullptr : registry_.find(scratch_);
            return type != nullptr;
        });
        if (!ok || !typed) return false;
        parts.push_back({type, std::string_view(start, static_cast<std::size_t>(p_ - start))});
        return true;
    }

    const platform::Registry& registry_;
};

// Builds the value tree straight from the parser's events, with no JSON tree in between. The
// result is the one a parse into nlohmann::json gives: record keys in sorted order, the last of
// a key given twice kept. The depth is checked as each list or record opens.
class ValueBuilder {
public:
    explicit ValueBuilder(int max_depth) : max_depth_(max_depth) {}

    Value& result() { return root_; }
    const std::string& error() const { return error_; }

    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(json::number_integer_t i) { return put(Value(static_cast<std::int64_t>(i))); }
    bool number_unsigned(json::number_unsigned_t u) {
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return put(Value(static_cast<double>(u)));
        return put(Value(static_cast<std::int64_t>(u)));
    }
    bool number_float(json::number_float_t d, const json::string_t&) { return put(Value(static_cast<double>(d))); }
    bool string(json::string_t& s) { return put(Value(std::string(s))); }
    bool binary(json::binary_t&) { return put(Value()); }  // never in JSON text

    bool start_object(std::size_t) { return open(Value::record()); }
    bool key(json::string_t& k) {
        open_.back()->as_record().emplace_back(k, Value());
        return true;
    }
    bool end_object() {
        order_record(open_.back()->as_record());
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Value::list()); }
    bool end_array() {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }

private:
    // Where the next value goes: the document, the end of the open list, or the open record's
    // last key.
    Value* put(Value v) {
        if (open_.empty()) return &(root_ = std::move(v));
        Value& top = *open_.back();
        if (top.is_list()) {
            top.as_list().push_back(std::move(v));
            return &top.as_list().back();
        }
        return &(top.as_record().back().second = std::move(v));
    }
    bool open(Value container) {
        if (open_.size() >= static_cast<std::size_t>(max_depth_)) throw JsonTooDeep{};
        // A container's place is stable while it is open: nothing is added beside it meanwhile.
        open_.push_back(put(std::move(container)));
        return true;
    }

    int max_depth_;
    Value root_;
    std::vector<Value*> open_;
    std::string error_;
};

class Reader final : public platform::ReadContext {
public:
    Reader(platform::Scene& scene, const platform::Services& s) : scene_(scene), services_(s) {}
    platform::SceneObject* object_at(std::string_view path) override {
        return scene_.at(path, [this](const platform::SceneObject& parent, std::string_view name, int k) {
            return child(parent, name, k);
        });
    }
    platform::Image image(const std::string& name, std::string& error) override {
        if (!services_.resources) {
            error = "no resources";
            return {};
        }
        return services_.resources->image(name, error);
    }
    const platform::Registry& registry() const override { return *services_.registry; }

private:
    // Rows of a long menu refer to themselves: their list of siblings is indexed by name once,
    // not scanned for each reference. Objects are neither added nor renamed while fields are read.
    platform::SceneObject* child(const platform::SceneObject& parent, std::string_view name, int k) {
        const int n = parent.child_count();
        if (n < 32) {
            int seen = 0;
            for (int i = 0; i < n; ++i)
                if (parent.child(i)->name() == name && seen++ == k) return parent.child(i);
            return nullptr;
        }
        auto [it, fresh] = index_.try_emplace(&parent);
        if (fresh)
            for (int i = 0; i < n; ++i) it->second[parent.child(i)->name()].push_back(parent.child(i));
        auto named = it->second.find(name);
        if (named == it->second.end() || k >= static_cast<int>(named->second.size())) return nullptr;
        return named->second[static_cast<std::size_t>(k)];
    }

    platform::Scene& scene_;
    const platform::Services& services_;
    std::unordered_map<const platform::SceneObject*,
                       std::unordered_map<std::string_view, std::vector<platform::SceneObject*>>>
        index_;
};

[[noreturn]] void fail(const std::string& path, std::string reason) { throw platform::SceneError{path, std::move(reason)}; }

const Value& need(const Value& rec, const char* key, const std::string& path) {
    const Value* v = rec.get(key);
    if (!v) fail(path, std::string("missing \"") + key + "\"");
    return *v;
}

// A component or object record waiting for its fields, once every object exists.
struct Pending {
    platform::Component* component;
    const Value* record;
    std::string path;
};

void read_fields(platform::Component* component, const Value& record, const std::string& path,
                 platform::ReadContext& ctx) {
    const platform::TypeInfo& type = component->type();
    void* self = type.self(component);
    // One buffer for every field's path, which the readers need for their errors.
    std::string at = path + ".";
    const std::size_t stem = at.size();
    for (const auto& [key, value] : record.as_record()) {
        if (key == "type") continue;
        const platform::FieldInfo* f = type.field(key);
        at.resize(stem);
        at += key;
        if (!f) fail(at, "unknown field \"" + key + "\" of " + type.name);
        if (f->read_only) fail(at, "field \"" + key + "\" of " + type.name + " is read-only");
        f->read(self, value, ctx, at);
    }
}

std::string object_depth_reason() {
    return "objects nested deeper than " + std::to_string(max_scene_object_depth) + " levels";
}

// "$.objects[0]" + ".children[" + "2]", built in one string.
std::string indexed(const std::string& path, std::string_view list, std::size_t i) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    std::string at;
    at.reserve(path.size() + list.size() + static_cast<std::size_t>(end - digits) + 1);
    at.append(path).append(list).append(digits, end) += ']';
    return at;
}

void build(platform::Scene& scene, const platform::Registry& registry, const Value& obj, platform::SceneObject* parent,
           const std::string& path, std::vector<Pending>& pending, int depth) {
    if (depth > max_scene_object_depth) fail(path, object_depth_reason());
    if (!obj.is_record()) platform::throw_wrong_type(path, "object record", obj);
    // The keys in one pass: a record's keys are unique.
    const Value *name_value = nullptr, *a = nullptr, *r = nullptr, *cs = nullptr, *ch = nullptr;
    for (const auto& [key, v] : obj.as_record()) {
        if (key == "name") name_value = &v;
        else if (key == "active") a = &v;
        else if (key == "rect") r = &v;
        else if (key == "components") cs = &v;
        else if (key == "children") ch = &v;
        else fail(path + "." + key, "unknown key \"" + key + "\"");
    }
    if (!name_value) fail(path, "missing \"name\"");
    const Value& name = *name_value;
    if (!name.is_text()) platform::throw_wrong_type(path + ".name", "text", name);
    platform::SceneObject& o = scene.create(name.as_text(), parent);
    if (a) {
        if (!a->is_flag()) platform::throw_wrong_type(path + ".active", "flag", *a);
        o.set_active(a->as_flag());
    }
    if (r) {
        if (!r->is_record()) platform::throw_wrong_type(path + ".rect", "record", *r);
        auto& rect = o.add<platform::LayoutRect>();
        pending.push_back({&rect, r, path + ".rect"});
    }
    if (cs) {
        if (!cs->is_list()) platform::throw_wrong_type(path + ".components", "list", *cs);
        for (std::size_t i = 0; i < cs->as_list().size(); ++i) {
            const Value& c = cs->as_list()[i];
            std::string at = indexed(path, ".components[", i);
            if (!c.is_record()) platform::throw_wrong_type(at, "component record", c);
            const Value& type = need(c, "type", at);
            if (!type.is_text()) platform::throw_wrong_type(at + ".type", "text", type);
            if (type.as_text() == "LayoutRect") fail(at + ".type", "a layout rectangle is given as the object's \"rect\"");
            const platform::TypeInfo* ti = registry.find(type.as_text());
            if (!ti) fail(at + ".type", "unknown component type \"" + type.as_text() + "\"");
            platform::Component& comp = o.add(ti->make(), *ti);
            pending.push_back({&comp, &c, std::move(at)});
        }
    }
    if (ch) {
        if (!ch->is_list()) platform::throw_wrong_type(path + ".children", "list", *ch);
        for (std::size_t i = 0; i < ch->as_list().size(); ++i)
            build(scene, registry, ch->as_list()[i], &o, indexed(path, ".children[", i), pending, depth + 1);
    }
}

class Writer final : public platform::WriteContext {
public:
    explicit Writer(const platform::Scene& scene) : scene_(scene) {}
    std::string path_of(const platform::SceneObject& o) const override { return scene_.path_of(o); }

private:
    const platform::Scene& scene_;
};

// Scene fields that differ from a fresh component's, in declaration order.
Value changed_fields(const platform::Component& c, const Writer& w, std::map<const platform::TypeInfo*, Value>& defaults) {
    const platform::TypeInfo& type = c.type();
    auto it = defaults.find(&type);
    if (it == defaults.end()) {
        auto fresh = type.make();
        Value d = Value::record();
        for (const auto& f : type.fields)
            if (!f.read_only) d.set(f.name, f.write(type.cself(fresh.get()), w));
        it = defaults.emplace(&type, std::move(d)).first;
    }
    Value out = Value::record();
    for (const auto& f : type.fields) {
        if (f.read_only) continue;
        Value v = f.write(type.cself(&c), w);
        const Value* d = it->second.get(f.name);
        if (!d || !(*d == v)) out.set(f.name, std::move(v));
    }
    return out;
}

Value write_object(const platform::SceneObject& o, const Writer& w, std::map<const platform::TypeInfo*, Value>& defaults,
                   int depth) {
    // A file deeper than a load accepts would be a scene nobody can open again.
    if (depth > max_scene_object_depth) fail(w.path_of(o), object_depth_reason());
    Value r = Value::record();
    r.set("name", Value(o.name()));
    if (!o.active_self()) r.set("active", Value(false));
    if (o.rect()) r.set("rect", changed_fields(*o.rect(), w, defaults));
    Value comps = Value::list();
    for (const auto& c : o.components()) {
        if (c.get() == o.rect()) continue;
        Value cr = Value::record();
        cr.set("type", Value(c->type().name));
        Value fields = changed_fields(*c, w, defaults);
        for (auto& [k, v] : fields.as_record()) cr.set(k, std::move(v));
        comps.push(std::move(cr));
    }
    if (!comps.as_list().empty()) r.set("components", std::move(comps));
    Value children = Value::list();
    for (int i = 0; i < o.child_count(); ++i) children.push(write_object(*o.child(i), w, defaults, depth + 1));
    if (!children.as_list().empty()) r.set("children", std::move(children));
    return r;
}

}  // namespace

bool parse_json(std::string_view text, Value& out, SceneLoadError& error, int max_depth) {
    {
        Value direct;
        if (DirectReader(text, max_depth).read(direct)) {
            out = std::move(direct);
            return true;
        }
    }
    ValueBuilder builder(max_depth);
    try {
        if (!json::sax_parse(text.begin(), text.end(), &builder)) {
            // Syntax faults and numbers too large to hold alike.
            std::string what = builder.error();
            // nlohmann prefixes its own tag; the byte position is what helps an author.
            if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
            error = {"$", "syntax error: " + what};
            return false;
        }
    } catch (const JsonTooDeep&) {
        error = {"$", "lists and records nested deeper than " + std::to_string(max_depth) + " levels"};
        return false;
    }
    out = std::move(builder.result());
    return true;
}

namespace {

// A scene by way of its outline; null when the file is anything but plain and sound, for the
// general way to read it again and say what is wrong. The scene is what the general way makes
// of the same text: objects made in the same order, the same records given to the same fields.
std::unique_ptr<platform::Scene> load_outlined(std::string_view text, const platform::Services& services) {
    SceneOutline outline(text, *services.registry);
    if (!outline.read()) return nullptr;
    auto scene = std::make_unique<platform::Scene>(services);
    struct Lazy {
        platform::Component* component;
        std::string_view text;
    };
    std::vector<Lazy> pending;
    pending.reserve(outline.nodes.size() + outline.parts.size());
    try {
        std::vector<platform::SceneObject*> made(outline.nodes.size());
        for (std::size_t i = 0; i < outline.nodes.size(); ++i) {
            SceneOutline::Node& node = outline.nodes[i];
            platform::SceneObject& o =
                scene->create(std::move(node.name), node.parent < 0 ? nullptr : made[static_cast<std::size_t>(node.parent)]);
            made[i] = &o;
            if (node.active >= 0) o.set_active(node.active == 1);
            if (!node.rect.empty()) pending.push_back({&o.add<platform::LayoutRect>(), node.rect});
            for (std::uint32_t k = node.first_part; k < node.first_part + node.parts; ++k) {
                const SceneOutline::Part& part = outline.parts[k];
                pending.push_back({&o.add(part.type->make(), *part.type), part.text});
            }
        }
        // Each record lives while its fields are read, then its space serves the next.
        Reader reader(*scene, services);
        DirectReader records({}, max_scene_json_depth);
        Value record;
        const std::string no_path;  // a fault sends the file the general way, which names it
        for (const Lazy& p : pending) {
            records.reset(p.text);
            if (!records.read(record)) return nullptr;
            read_fields(p.component, record, no_path, reader);
        }
    } catch (const platform::SceneError&) {
        return nullptr;
    }
    return scene;
}

}  // namespace

std::unique_ptr<platform::Scene> load_scene(std::string_view text, const platform::Services& services,
                                            SceneLoadError& error, SceneReading reading) {
    if (text.size() > max_scene_file_bytes) {
        error = {"$", "larger than " + std::to_string(max_scene_file_bytes) + " bytes"};
        return nullptr;
    }
    if (reading != SceneReading::general) {
        if (auto scene = load_outlined(text, services)) return scene;
        if (reading == SceneReading::outline) {
            error = {"$", "not plain"};
            return nullptr;
        }
    }
    Value doc;
    if (!parse_json(text, doc, error)) return nullptr;
    auto scene = std::make_unique<platform::Scene>(services);
    try {
        if (!doc.is_record()) platform::throw_wrong_type("$", "record", doc);
        for (const auto& [key, v] : doc.as_record())
            if (key != "objects") fail("$." + key, "unknown key \"" + key + "\"");
        const Value& objects = need(doc, "objects", "$");
        if (!objects.is_list()) platform::throw_wrong_type("$.objects", "list", objects);
        std::vector<Pending> pending;
        for (std::size_t i = 0; i < objects.as_list().size(); ++i)
            build(*scene, *services.registry, objects.as_list()[i], nullptr, "$.objects[" + std::to_string(i) + "]",
                  pending, 1);
        Reader reader(*scene, services);
        for (const auto& p : pending) read_fields(p.component, *p.record, p.path, reader);
    } catch (const platform::SceneError& e) {
        error = {e.path, e.reason};
        return nullptr;
    }
    return scene;
}

std::unique_ptr<platform::Scene> load_scene_file(const std::string& file, const platform::Services& services,
                                                 SceneLoadError& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = {"$", "cannot open " + file};
        return nullptr;
    }
    // Read in pieces and stop past the bound: enough to refuse, never the whole of a huge file.
    std::string text;
    std::error_code size_error;
    const auto size = std::filesystem::file_size(file, size_error);
    if (!size_error) text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, max_scene_file_bytes + 1)));
    char piece[1 << 16];
    while (text.size() <= max_scene_file_bytes && (in.read(piece, sizeof piece) || in.gcount() > 0))
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    return load_scene(text, services, error);
}

std::string save_scene(const platform::Scene& scene) {
    Writer w(scene);
    std::map<const platform::TypeInfo*, Value> defaults;
    Value objects = Value::list();
    const platform::SceneObject& root = scene.root();
    for (int i = 0; i < root.child_count(); ++i) objects.push(write_object(*root.child(i), w, defaults, 1));
    Value doc = Value::record();
    doc.set("objects", std::move(objects));
    return platform::to_json(doc, true) + "\n";
}

bool save_scene_file(const platform::Scene& scene, const std::string& file, std::string& error) {
    std::string text;
    try {
        text = save_scene(scene);
    } catch (const platform::SceneError& e) {
        error = "cannot save " + file + ": " + e.path + ": " + e.reason;
        return false;
    }
    // Write beside the target and rename, so a failed save never leaves half a scene.
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            error = "cannot write " + tmp;
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot replace " + file + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

Value component_fields(const platform::Component& c) {
    Writer w(c.scene());
    const platform::TypeInfo& type = c.type();
    Value out = Value::record();
    for (const auto& f : type.fields) out.set(f.name, f.write(type.cself(&c), w));
    return out;
}

}  // namespace engine

