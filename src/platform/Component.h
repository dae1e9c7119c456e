#pragma once
// Base of every component. Its only virtual hooks are the engine's moments.
#include "platform/TypeInfo.h"

namespace platform {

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

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool started_ = false;
};

}  // namespace platform
