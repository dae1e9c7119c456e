#pragma once
// How each kind of scene field is written to a value, read back from one, copied by clone and
// remapped into a copy. Scene field types: text, 32-bit integer, float, flag, colour, vectors,
// image, references to scene objects or components, lists of these, plain records and enums.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "platform/TypeInfo.h"
#include "platform/Value.h"

namespace platform {

[[noreturn]] void throw_scene_error(const std::string& path, std::string reason);
// "expected text, found integer"
[[noreturn]] void throw_wrong_type(const std::string& path, const char* expected, const Value& found);

template <class T, class = void>
struct Codec;

template <class R>
class RecordDescribe;

// Names of an enum's values, in order: specialise with `static constexpr std::array names`.
template <class E>
struct EnumNames;

template <>
struct Codec<std::string> {
    static Value write(const std::string& v, const WriteContext&) { return Value(v); }
    static void read(std::string& out, const Value& v, ReadContext&, const std::string& path) {
        if (!v.is_text()) throw_wrong_type(path, "text", v);
        out = v.as_text();
    }
    static void remap(std::string&, const Remap&) {}
};

template <>
struct Codec<std::int32_t> {
    static Value write(std::int32_t v, const WriteContext&) { return Value(static_cast<std::int64_t>(v)); }
    static void read(std::int32_t& out, const Value& v, ReadContext&, const std::string& path) {
        if (!v.is_int()) throw_wrong_type(path, "integer", v);
        if (v.as_int() < std::numeric_limits<std::int32_t>::min() ||
            v.as_int() > std::numeric_limits<std::int32_t>::max())
            throw_scene_error(path, "integer out of the 32-bit range");
        out = static_cast<std::int32_t>(v.as_int());
    }
    static void remap(std::int32_t&, const Remap&) {}
};

template <>
struct Codec<float> {
    static Value write(float v, const WriteContext&) { return Value::from_float(v); }
    static void read(float& out, const Value& v, ReadContext&, const std::string& path) {
        if (!v.is_number()) throw_wrong_type(path, "number", v);
        out = static_cast<float>(v.as_number());
    }
    static void remap(float&, const Remap&) {}
};

template <>
struct Codec<bool> {
    static Value write(bool v, const WriteContext&) { return Value(v); }
    static void read(bool& out, const Value& v, ReadContext&, const std::string& path) {
        if (!v.is_flag()) throw_wrong_type(path, "flag", v);
        out = v.as_flag();
    }
    static void remap(bool&, const Remap&) {}
};

// Fixed-size float tuples are lists of numbers: [x, y], [x, y, z].
void read_floats(float* out, int n, const Value& v, const std::string& path);
Value write_floats(const float* in, int n);

template <>
struct Codec<Vec2> {
    static Value write(Vec2 v, const WriteContext&) { return write_floats(&v.x, 2); }
    static void read(Vec2& out, const Value& v, ReadContext&, const std::string& path) {
        float f[2];
        read_floats(f, 2, v, path);
        out = {f[0], f[1]};
    }
    static void remap(Vec2&, const Remap&) {}
};

template <>
struct Codec<Vec3> {
    static Value write(Vec3 v, const WriteContext&) { return write_floats(&v.x, 3); }
    static void read(Vec3& out, const Value& v, ReadContext&, const std::string& path) {
        float f[3];
        read_floats(f, 3, v, path);
        out = {f[0], f[1], f[2]};
    }
    static void remap(Vec3&, const Remap&) {}
};

// Colours are "#RRGGBB" or "#RRGGBBAA", or [r, g, b, a] when a channel is not a whole byte.
template <>
struct Codec<Colour> {
    static Value write(Colour v, const WriteContext&);
    static void read(Colour& out, const Value& v, ReadContext&, const std::string& path);
    static void remap(Colour&, const Remap&) {}
};

// Images are read by built-in resource path; a built-in image is written by its resource path
// (never by its name, which drops the folders), any other image by its name.
template <>
struct Codec<Image> {
    static Value write(const Image& v, const WriteContext&) {
        if (!v) return Value();
        return Value(v.resource().empty() ? v.name() : v.resource());
    }
    static void read(Image& out, const Value& v, ReadContext& ctx, const std::string& path);
    static void remap(Image&, const Remap&) {}
};

template <>
struct Codec<SceneObject*> {
    static Value write(const SceneObject* v, const WriteContext& ctx) { return v ? Value(ctx.path_of(*v)) : Value(); }
    static void read(SceneObject*& out, const Value& v, ReadContext& ctx, const std::string& path);
    static void remap(SceneObject*& v, const Remap& m) { v = m.map(v); }
};

// A reference to a component is written as the path of its object; reading takes that
// object's first component of the type.
Component* read_component_ref(const TypeInfo& type, const Value& v, ReadContext& ctx, const std::string& path);

template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Value write(const T* v, const WriteContext& ctx) {
        return v ? Value(ctx.path_of(v->object())) : Value();
    }
    static void read(T*& out, const Value& v, ReadContext& ctx, const std::string& path) {
        out = static_cast<T*>(read_component_ref(type_of<T>(), v, ctx, path));
    }
    static void remap(T*& v, const Remap& m) { v = static_cast<T*>(m.map(static_cast<Component*>(v))); }
};

template <class T>
struct Codec<std::vector<T>> {
    static Value write(const std::vector<T>& v, const WriteContext& ctx) {
        Value l = Value::list();
        for (const auto& e : v) l.push(Codec<T>::write(e, ctx));
        return l;
    }
    static void read(std::vector<T>& out, const Value& v, ReadContext& ctx, const std::string& path) {
        if (!v.is_list()) throw_wrong_type(path, "list", v);
        std::vector<T> result(v.as_list().size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            T e{};
            Codec<T>::read(e, v.as_list()[i], ctx, path + "[" + std::to_string(i) + "]");
            result[i] = std::move(e);
        }
        out = std::move(result);
    }
    static void remap(std::vector<T>& v, const Remap& m) {
        for (auto& e : v) Codec<T>::remap(e, m);
    }
};

// Maps by integer key are state only: dumped as a record keyed by the decimal key, in key order.
template <class T>
struct Codec<std::map<std::int32_t, T>> {
    static Value write(const std::map<std::int32_t, T>& v, const WriteContext& ctx) {
        Value r = Value::record();
        for (const auto& [key, e] : v) r.set(std::to_string(key), Codec<T>::write(e, ctx));
        return r;
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Value write(E v, const WriteContext&) {
        auto i = static_cast<std::size_t>(v);
        return i < EnumNames<E>::names.size() ? Value(EnumNames<E>::names[i]) : Value();
    }
    static void read(E& out, const Value& v, ReadContext&, const std::string& path) {
        if (!v.is_text()) throw_wrong_type(path, "text", v);
        const auto& names = EnumNames<E>::names;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (v.as_text() == names[i]) {
                out = static_cast<E>(i);
                return;
            }
        std::string allowed;
        for (const char* n : names) allowed += std::string(allowed.empty() ? "" : ", ") + n;
        throw_scene_error(path, "unknown value \"" + v.as_text() + "\" (one of " + allowed + ")");
    }
    static void remap(E&, const Remap&) {}
};

// Plain records describe themselves with `static void describe(RecordDescribe<R>&)`.
template <class R>
const RecordInfo& record_of();

Value write_record(const RecordInfo& info, const void* self, const WriteContext& ctx);
void read_record(const RecordInfo& info, void* self, const Value& v, ReadContext& ctx, const std::string& path);
void remap_record(const RecordInfo& info, void* self, const Remap& m);

template <class R>
struct Codec<R, std::enable_if_t<std::is_class_v<R> && requires { &R::describe; } &&
                                 !std::is_base_of_v<Component, R>>> {
    static Value write(const R& v, const WriteContext& ctx) { return write_record(record_of<R>(), &v, ctx); }
    static void read(R& out, const Value& v, ReadContext& ctx, const std::string& path) {
        read_record(record_of<R>(), &out, v, ctx, path);
    }
    static void remap(R& v, const Remap& m) { remap_record(record_of<R>(), &v, m); }
};

}  // namespace platform
