/*
 * Converts scene field values to and from their stored form, and turns bad input into a SceneError
 * that carries the path of the offending value. Records are handled through a RecordInfo table:
 * its per-field functions write, read and remap the members behind an untyped pointer. Paths grow
 * on the way down, by ".key" for a record field and "[i]" for a number in a list, so an error
 * names the exact spot. References are resolved through the ReadContext.
 */
#include "platform/Codec.h"

#include <cmath>
#include <cstdio>

#include "platform/Registry.h"

namespace platform {

void throw_scene_error(const std::string& path, std::string reason) {
    throw SceneError{path, std::move(reason)};
}

void throw_wrong_type(const std::string& path, const char* expected, const Value& found) {
    throw_scene_error(path, std::string("wrong value type: expected ") + expected + ", found " + found.kind_name());
}

// The list must hold exactly n numbers. Floats are stored as they are checked, so a bad element
// leaves the earlier ones in out; the codecs here read into a local array and assign their target
// only afterwards.
void read_floats(float* out, int n, const Value& v, const std::string& path) {
    if (!v.is_list() || v.as_list().size() != static_cast<std::size_t>(n))
        throw_scene_error(path, "wrong value type: expected a list of " + std::to_string(n) + " numbers, found " +
                                    (v.is_list() ? std::to_string(v.as_list().size()) + " values" : v.kind_name()));
    for (int i = 0; i < n; ++i) {
        const Value& e = v.as_list()[static_cast<std::size_t>(i)];
        if (!e.is_number()) throw_wrong_type(path + "[" + std::to_string(i) + "]", "number", e);
        out[i] = static_cast<float>(e.as_number());
    }
}

Value write_floats(const float* in, int n) {
    Value l = Value::list();
    for (int i = 0; i < n; ++i) l.push(Value::from_float(in[i]));
    return l;
}

namespace {

// Accepts a channel only if dividing the rounded byte by 255 gives back the identical float, so
// hex text loses nothing. For example 0.5 rounds to 128, but 128/255 is not 0.5, so it is refused
// and the whole colour is written as a list.
bool whole_byte(float c, int& out) {
    float s = c * 255.0f;
    long r = std::lround(s);
    if (r < 0 || r > 255 || static_cast<float>(r) / 255.0f != c) return false;
    out = static_cast<int>(r);
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Value Codec<Colour>::write(Colour v, const WriteContext&) {
    int b[4];
    if (whole_byte(v.r, b[0]) && whole_byte(v.g, b[1]) && whole_byte(v.b, b[2]) && whole_byte(v.a, b[3])) {
        char buf[16];
        if (b[3] == 255)
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b[0], b[1], b[2]);
        else
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b[0], b[1], b[2], b[3]);
        return Value(buf);
    }
    // Passing the address of r relies on Colour keeping r, g, b, a adjacent and in that order.
    return write_floats(&v.r, 4);
}

void Codec<Colour>::read(Colour& out, const Value& v, ReadContext&, const std::string& path) {
    if (v.is_list()) {
        float f[4];
        read_floats(f, 4, v, path);
        out = {f[0], f[1], f[2], f[3]};
        return;
    }
    if (!v.is_text()) throw_wrong_type(path, "colour", v);
    const std::string& s = v.as_text();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        throw_scene_error(path, "bad colour \"" + s + "\": expected #RRGGBB or #RRGGBBAA");
    // Alpha starts at 255 because the seven-character form never fills the fourth entry.
    int b[4] = {0, 0, 0, 255};
    // i steps over digit pairs after the '#': in "#FF8000", i = 2 reads "80" into b[1] as 8 * 16 +
    // 0 = 128.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0) throw_scene_error(path, "bad colour \"" + s + "\": not a hex digit");
        b[i / 2] = hi * 16 + lo;
    }
    out = {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f};
}

void Codec<Image>::read(Image& out, const Value& v, ReadContext& ctx, const std::string& path) {
    if (v.is_null()) {
        out = Image();
        return;
    }
    if (!v.is_text()) throw_wrong_type(path, "image name", v);
    std::string error;
    Image img = ctx.image(v.as_text(), error);
    if (!img) throw_scene_error(path, "image file missing: \"" + v.as_text() + "\"" + (error.empty() ? "" : " (" + error + ")"));
    out = std::move(img);
}

void Codec<SceneObject*>::read(SceneObject*& out, const Value& v, ReadContext& ctx, const std::string& path) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_text()) throw_wrong_type(path, "object path", v);
    SceneObject* o = ctx.object_at(v.as_text());
    if (!o) throw_scene_error(path, "reference to no object: \"" + v.as_text() + "\"");
    out = o;
}

// A null value gives a null reference without an error. Past that check v is known to be text,
// which the message below relies on.
Component* read_component_ref(const TypeInfo& type, const Value& v, ReadContext& ctx, const std::string& path) {
    SceneObject* o = nullptr;
    Codec<SceneObject*>::read(o, v, ctx, path);
    if (!o) return nullptr;
    Component* c = o->component(type);
    if (!c)
        throw_scene_error(path, "reference to no component: \"" + v.as_text() + "\" has no " +
                                    (type.name.empty() ? std::string("such component") : type.name));
    return c;
}

Value write_record(const RecordInfo& info, const void* self, const WriteContext& ctx) {
    Value r = Value::record();
    for (const auto& f : info.fields) r.set(f.name, f.write(self, ctx));
    return r;
}

// Fields are set in the order of the record's keys, and those the record leaves out keep the value
// they had. An unknown key throws, with the fields before it already changed.
void read_record(const RecordInfo& info, void* self, const Value& v, ReadContext& ctx, const std::string& path) {
    if (!v.is_record()) throw_wrong_type(path, "record", v);
    for (const auto& [key, value] : v.as_record()) {
        const FieldInfo* field = nullptr;
        for (const auto& f : info.fields)
            if (f.name == key) field = &f;
        if (!field) throw_scene_error(path + "." + key, "unknown field \"" + key + "\"");
        field->read(self, value, ctx, path + "." + key);
    }
}

void remap_record(const RecordInfo& info, void* self, const Remap& m) {
    for (const auto& f : info.fields)
        if (f.remap) f.remap(self, m);
}

const char* arg_kind_name(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "integer";
        case ArgKind::Float: return "number";
        case ArgKind::Flag: return "flag";
        case ArgKind::Text: return "text";
    }
    return "?";
}

// The variant index is cast directly, so ArgKind must list its values in the order of Arg's
// alternatives.
ArgKind arg_kind(const Arg& a) { return static_cast<ArgKind>(a.index()); }

}  // namespace platform
