#pragma once
// Base of every component. Its only virtual hooks are the engine's moments.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/TypeInfo.h"

namespace platform {

// How a component type states its name, fields and operations (see Registry.h).
template <class T>
class Describe;

class SceneObject;
class Scene;
struct Services;
class Log;
class Tasks;
class Random;
class Clock;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Once, when the scene is loaded (or the component's object is cloned).
    virtual void created() {}
    // Once, before the first frame in which the object is active in the tree.
    virtual void started() {}
    // Every frame while the object is active in the tree.
    virtual void frame() {}

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    const TypeInfo& type() const { return *type_; }
    bool has_started() const { return started_; }

    // Shortcuts to the platform services of the scene.
    const Services& services() const;
    Log& log() const;
    Tasks& tasks() const;
    Random& random() const;
    const Clock& clock() const;

protected:
    Component() = default;

    // A scene field an operation needs is not set: warns "Type.op: field is not set" and gives
    // false, for the operation to stop there.
    bool not_set(std::string_view op, std::string_view field) const;
    // True when `p` (a reference or anything else that tests as set) is set; otherwise as not_set.
    template <class P>
    bool is_set(const P& p, std::string_view op, std::string_view field) const {
        return p ? true : not_set(op, field);
    }
    // True when `x` is a position among `count` things; otherwise warns "Type.op: no WHAT at
    // position X of COUNT" and gives false.
    bool has_position(std::int64_t x, std::size_t count, std::string_view op, std::string_view what) const;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool started_ = false;
};

}  // namespace platform
