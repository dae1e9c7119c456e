#pragma once
// What the engine knows of a component type or a plain record: its name, its scene fields,
// its read-only state and its bindable operations. Filled by Registry (see Registry.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Value.h"

namespace platform {

class Component;
class SceneObject;
class Registry;
class Image;

// Reading a scene file: resolves paths and image names. Errors are thrown as SceneError.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual SceneObject* object_at(std::string_view path) = 0;
    virtual Image image(const std::string& name, std::string& error) = 0;
    virtual const Registry& registry() const = 0;
};

// Writing a scene file or a dump: gives an object's path.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual std::string path_of(const SceneObject& object) const = 0;
};

// Clone: maps references into the copy; references that point outside it map to themselves.
class Remap {
public:
    virtual ~Remap() = default;
    virtual SceneObject* map(SceneObject* object) const = 0;
    virtual Component* map(Component* component) const = 0;
};

// A bad scene file: the JSON path of the offending value and the reason.
struct SceneError {
    std::string path;
    std::string reason;
};

enum class ArgKind { None, Int, Float, Flag, Text };
using Arg = std::variant<std::monostate, std::int32_t, float, bool, std::string>;
const char* arg_kind_name(ArgKind k);
ArgKind arg_kind(const Arg& a);

struct FieldInfo {
    std::string name;
    bool read_only = false;
    Value (*write)(const void* self, const WriteContext&) = nullptr;
    void (*read)(void* self, const Value&, ReadContext&, const std::string& path) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;
    void (*remap)(void* self, const Remap&) = nullptr;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    void (*invoke)(void* self, const Arg& arg) = nullptr;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

struct TypeInfo {
    std::string name;  // empty until the type is registered
    std::vector<FieldInfo> fields;  // scene fields first, then read-only state, in declaration order
    std::vector<OpInfo> ops;
    std::unique_ptr<Component> (*make)() = nullptr;
    void* (*self)(Component*) = nullptr;
    const void* (*cself)(const Component*) = nullptr;

    const FieldInfo* field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* op(std::string_view n) const {
        for (const auto& o : ops)
            if (o.name == n) return &o;
        return nullptr;
    }
};

// The single TypeInfo of a component class. Its identity is what scene lookup compares.
template <class T>
TypeInfo& type_of() {
    static TypeInfo info = [] {
        TypeInfo ti;
        ti.make = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        ti.self = [](Component* c) -> void* { return static_cast<T*>(c); };
        ti.cself = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        return ti;
    }();
    return info;
}

}  // namespace platform
