/*
 * Implements the value tree's float conversion, record access and JSON output. Writing starts in
 * to_json, which passes one output string down a recursive walk; each level appends its own text
 * and hands its children a depth one greater. Numbers are formatted so that integers and floats
 * stay distinct in the text.
 */
#include "platform/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

Value Value::from_float(float f) {
    if (!std::isfinite(f)) return Value(0.0);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
    // Widening 0.1f directly would give 0.10000000149011612; going through its shortest text "0.1"
    // gives the double 0.1. strtod needs the terminator written above.
    return Value(std::strtod(buf, nullptr));
}

const Value* Value::get(std::string_view key) const {
    if (!is_record()) return nullptr;
    for (const auto& [k, v] : as_record())
        if (k == key) return &v;
    return nullptr;
}

// Throws std::bad_variant_access when this value is not a record, whereas get returns null. The
// returned reference points into the record's vector, so a later append may invalidate it.
Value& Value::set(std::string_view key, Value v) {
    auto& rec = as_record();
    for (auto& [k, old] : rec)
        if (k == key) return old = std::move(v);
    rec.emplace_back(std::string(key), std::move(v));
    return rec.back().second;
}

const char* Value::kind_name(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Flag: return "flag";
        case Kind::Int: return "integer";
        case Kind::Float: return "number";
        case Kind::Text: return "text";
        case Kind::List: return "list";
        case Kind::Record: return "record";
    }
    return "?";
}

namespace {

void write_string(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up don't turn negative and pass for control
    // characters below; they are copied through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void write_number(std::string& out, double d) {
    // A Value built directly from a double can still hold NaN or infinity, which JSON cannot
    // express; it comes out as 0.0.
    if (!std::isfinite(d)) d = 0;
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view s(buf, r.ptr - buf);
    out += s;
    // Keep floats recognisable as floats so a reload gives the same kind.
    if (s.find_first_of(".eEn") == std::string_view::npos) out += ".0";
}

bool is_scalar(const Value& v) { return !v.is_list() && !v.is_record(); }

// `depth` is the nesting level of `v` itself: its children are indented at depth + 1 and its
// closing bracket at depth.
void write(std::string& out, const Value& v, bool pretty, int depth) {
    auto newline = [&](int d) {
        out += '\n';
        out.append(static_cast<std::size_t>(d) * 2, ' ');
    };
    switch (v.kind()) {
        case Value::Kind::Null: out += "null"; break;
        case Value::Kind::Flag: out += v.as_flag() ? "true" : "false"; break;
        case Value::Kind::Int: out += std::to_string(v.as_int()); break;
        case Value::Kind::Float: write_number(out, v.as_number()); break;
        case Value::Kind::Text: write_string(out, v.as_text()); break;
        case Value::Kind::List: {
            const auto& l = v.as_list();
            if (l.empty()) { out += "[]"; break; }
            bool flat = !pretty;
            if (pretty) {
                flat = true;
                // One nested list or record, even an empty one, puts every element on its own
                // line: pretty output gives [1, 2] on one line but breaks up [[], 1].
                for (const auto& e : l) flat = flat && is_scalar(e);
            }
            out += '[';
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (i) out += flat && pretty ? ", " : ",";
                if (!flat) newline(depth + 1);
                write(out, l[i], pretty, depth + 1);
            }
            if (!flat) newline(depth);
            out += ']';
            break;
        }
        case Value::Kind::Record: {
            const auto& r = v.as_record();
            if (r.empty()) { out += "{}"; break; }
            out += '{';
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (i) out += ',';
                if (pretty) newline(depth + 1);
                write_string(out, r[i].first);
                out += pretty ? ": " : ":";
                write(out, r[i].second, pretty, depth + 1);
            }
            if (pretty) newline(depth);
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string to_json(const Value& v, bool pretty) {
    std::string out;
    write(out, v, pretty, 0);
    return out;
}

}  // namespace platform
