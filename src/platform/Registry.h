#pragma once
// Reflection. Each component type describes itself next to its class, its name first:
//
//   void PhotoLoad::describe(platform::Describe<PhotoLoad>& d) {
//       d.name("PhotoLoad").field<&PhotoLoad::Folder>("Folder").op<&PhotoLoad::LoadPhotos>("LoadPhotos");
//   }
//
// and each subsystem's register_components(Registry&) adds its types: r.add<PhotoLoad>().
// A name given twice (two types, two fields or state, two operations, or one type named twice)
// is refused with a RegistryError that names both places.
#include <map>
#include <source_location>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Codec.h"

namespace platform {

namespace detail {

template <class>
struct member;
template <class C, class M>
struct member<M C::*> {
    using owner = C;
    using type = M;
};

template <class>
struct method;
template <class C, class R>
struct method<R (C::*)()> {
    using owner = C;
    using arg = void;
};
template <class C, class R>
struct method<R (C::*)() const> {
    using owner = C;
    using arg = void;
    using result = R;
};
template <class C, class R, class A>
struct method<R (C::*)(A)> {
    using owner = C;
    using arg = std::remove_cvref_t<A>;
};

template <class A>
constexpr ArgKind kind_of() {
    if constexpr (std::is_void_v<A>) return ArgKind::None;
    else if constexpr (std::is_same_v<A, bool>) return ArgKind::Flag;
    else if constexpr (std::is_same_v<A, std::int32_t>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::Text;
    else static_assert(sizeof(A) == 0, "operations take no argument or one integer, float, flag or text");
}

// A field of a data member M of its owner. Read-only state needs only a way to be written.
template <auto M, bool read_only>
FieldInfo data_field(const char* name) {
    using Owner = typename member<decltype(M)>::owner;
    using T = typename member<decltype(M)>::type;
    FieldInfo f;
    f.name = name;
    f.read_only = read_only;
    f.write = [](const void* self, const WriteContext& ctx) {
        return Codec<T>::write(static_cast<const Owner*>(self)->*M, ctx);
    };
    if constexpr (!read_only) {
        f.read = [](void* self, const Value& v, ReadContext& ctx, const std::string& path) {
            Codec<T>::read(static_cast<Owner*>(self)->*M, v, ctx, path);
        };
        f.copy = [](void* dst, const void* src) {
            static_cast<Owner*>(dst)->*M = static_cast<const Owner*>(src)->*M;
        };
        f.remap = [](void* self, const Remap& m) { Codec<T>::remap(static_cast<Owner*>(self)->*M, m); };
    }
    return f;
}

// Read-only state given by a const getter.
template <auto G>
FieldInfo getter_field(const char* name) {
    using Owner = typename method<decltype(G)>::owner;
    using T = std::remove_cvref_t<typename method<decltype(G)>::result>;
    FieldInfo f;
    f.name = name;
    f.read_only = true;
    f.write = [](const void* self, const WriteContext& ctx) {
        return Codec<T>::write((static_cast<const Owner*>(self)->*G)(), ctx);
    };
    return f;
}

// "src/screens/ScreensComponents.cpp:14": the file from the project's root when it lies there.
std::string place(const std::source_location& at);

// Where each name of a type being described was given, to report a second one.
struct Places {
    std::source_location type;  // the add call
    std::vector<std::pair<std::string, std::source_location>> names, fields, ops;
};

}  // namespace detail

// A registration refused at start-up: a name given twice, or a type that states no name.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Describe {
public:
    Describe(TypeInfo& info, detail::Places& places) : info_(info), places_(places) {}

    // The type's name in scene files, bindings and logs; the first call of every describe.
    Describe& name(const char* name, std::source_location at = std::source_location::current()) {
        info_.name = name;
        places_.names.emplace_back(name, at);
        return *this;
    }
    // A scene field: set by the scene file, saved, copied by clone.
    template <auto M>
    Describe& field(const char* name, std::source_location at = std::source_location::current()) {
        info_.fields.push_back(detail::data_field<M, false>(name));
        places_.fields.emplace_back(name, at);
        return *this;
    }
    // Read-only state, shown by dumps: a data member or a const getter. It shares its names
    // with the fields, as in dumps.
    template <auto M>
    Describe& state(const char* name, std::source_location at = std::source_location::current()) {
        if constexpr (std::is_member_function_pointer_v<decltype(M)>)
            info_.fields.push_back(detail::getter_field<M>(name));
        else
            info_.fields.push_back(detail::data_field<M, true>(name));
        places_.fields.emplace_back(name, at);
        return *this;
    }
    // A bindable operation: no argument, or one integer, float, flag or text argument.
    template <auto F>
    Describe& op(const char* name, std::source_location at = std::source_location::current()) {
        using Owner = typename detail::method<decltype(F)>::owner;
        using A = typename detail::method<decltype(F)>::arg;
        OpInfo o;
        o.name = name;
        o.arg = detail::kind_of<A>();
        o.invoke = [](void* self, const Arg& a) {
            if constexpr (std::is_void_v<A>) {
                (void)a;
                (static_cast<Owner*>(self)->*F)();
            } else {
                (static_cast<Owner*>(self)->*F)(std::get<A>(a));
            }
        };
        info_.ops.push_back(std::move(o));
        places_.ops.emplace_back(name, at);
        return *this;
    }

private:
    TypeInfo& info_;
    detail::Places& places_;
};

template <class R>
class RecordDescribe {
public:
    explicit RecordDescribe(RecordInfo& info) : info_(info) {}
    template <auto M>
    RecordDescribe& field(const char* name) {
        info_.fields.push_back(detail::data_field<M, false>(name));
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class R>
const RecordInfo& record_of() {
    static const RecordInfo info = [] {
        RecordInfo ri;
        RecordDescribe<R> d(ri);
        R::describe(d);
        return ri;
    }();
    return info;
}

class Registry {
public:
    // Adds T under the name its describe states. Throws RegistryError when that name is taken
    // or the description gives a name twice; the type is then left out.
    template <class T>
    const TypeInfo& add(std::source_location at = std::source_location::current()) {
        TypeInfo& ti = type_of<T>();
        // A type is described once in a process; every registry shares its TypeInfo.
        if (ti.name.empty()) {
            TypeInfo described = ti;
            detail::Places places{at, {}, {}, {}};
            Describe<T> d(described, places);
            T::describe(d);
            check(places);
            ti = std::move(described);
        }
        enter(ti, at);
        return ti;
    }
    const TypeInfo* find(std::string_view name) const {
        auto it = by_name_.find(name);
        return it == by_name_.end() ? nullptr : it->second.type;
    }
    std::vector<const TypeInfo*> types() const {
        std::vector<const TypeInfo*> out;
        for (const auto& [n, e] : by_name_) out.push_back(e.type);
        return out;
    }

private:
    struct Entry {
        const TypeInfo* type;
        std::source_location added;
    };
    static void check(const detail::Places& places);
    void enter(const TypeInfo& type, const std::source_location& at);

    // Looked up by a name read from a scene file, without a copy of it.
    std::map<std::string, Entry, std::less<>> by_name_;
};

}  // namespace platform
