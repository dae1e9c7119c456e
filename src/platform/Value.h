#pragma once
// A small JSON-like value tree. Scene fields, dumps and script output are expressed in it, so
// the scene model never needs a JSON library of its own. Records keep their key order.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Value {
public:
    using List = std::vector<Value>;
    using Record = std::vector<std::pair<std::string, Value>>;
    enum class Kind { Null, Flag, Int, Float, Text, List, Record };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(std::int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    // A 32-bit float is kept as the double nearest to its shortest decimal form, so that
    // 0.1f is written "0.1" and a load-save round trip keeps the digits of the file.
    static Value from_float(float f);
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Record r) : v_(std::move(r)) {}

    static Value list() { return Value(List{}); }
    static Value record() { return Value(Record{}); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_flag() const { return kind() == Kind::Flag; }
    bool is_int() const { return kind() == Kind::Int; }
    bool is_float() const { return kind() == Kind::Float; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_list() const { return kind() == Kind::List; }
    bool is_record() const { return kind() == Kind::Record; }

    bool as_flag() const { return std::get<bool>(v_); }
    std::int64_t as_int() const { return std::get<std::int64_t>(v_); }
    double as_number() const { return is_int() ? static_cast<double>(as_int()) : std::get<double>(v_); }
    const std::string& as_text() const { return std::get<std::string>(v_); }
    const List& as_list() const { return std::get<List>(v_); }
    List& as_list() { return std::get<List>(v_); }
    const Record& as_record() const { return std::get<Record>(v_); }
    Record& as_record() { return std::get<Record>(v_); }

    // Record access; `set` replaces an existing key in place or appends.
    const Value* get(std::string_view key) const;
    Value& set(std::string_view key, Value v);
    // List access.
    void push(Value v) { as_list().push_back(std::move(v)); }

    static const char* kind_name(Kind k);
    const char* kind_name() const { return kind_name(kind()); }

    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Record> v_;
};

// JSON text of a value. `pretty` indents records by two spaces and keeps lists of scalars on
// one line; compact output is a single line.
std::string to_json(const Value& v, bool pretty);

}  // namespace platform
