#pragma once
// A scene object: a name, an active flag, an ordered list of components and its children.
// The scene owns objects; objects own their components and children.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace platform {

class LayoutRect;

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    bool active_self() const { return active_; }
    bool active_in_tree() const;
    void set_active(bool a) { active_ = a; }

    Scene& scene() const { return *scene_; }
    SceneObject* parent() const { return parent_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    // The child at that index, or null when out of range.
    SceneObject* child(int index) const;
    int sibling_index() const;
    bool is_descendant_of(const SceneObject& other) const;

    // Moves this object under `new_parent` (the scene root when null), last among its children.
    // With keep_world_position the object stays where it is on screen; otherwise its local
    // layout values are kept.
    void set_parent(SceneObject* new_parent, bool keep_world_position);

    // Ends this object and its children at the end of the current frame. From now on scene
    // lookup no longer sees them.
    void destroy();
    bool destroy_pending() const { return doomed_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* component(const TypeInfo& type) const;
    template <class T>
    T* get() const {
        return static_cast<T*>(component(type_of<T>()));
    }
    // This object's component of that type or the first among its descendants, depth-first,
    // inactive ones included.
    Component* find_in_children(const TypeInfo& type) const;
    template <class T>
    T* find_in_children() const {
        return static_cast<T*>(find_in_children(type_of<T>()));
    }

    // Adds a component of that type; in a live scene it gets its created moment at once.
    Component& add(std::unique_ptr<Component> c, const TypeInfo& type);
    template <class T>
    T& add() {
        return static_cast<T&>(add(std::make_unique<T>(), type_of<T>()));
    }

    // Expires when the object is gone; for services that call back into components later.
    std::weak_ptr<const void> liveness() const { return alive_; }

    // The layout rectangle of an interface object, or null.
    LayoutRect* rect() const { return rect_; }

private:
    friend class Scene;
    SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
    Component& add_unborn(std::unique_ptr<Component> c, const TypeInfo& type);

    Scene* scene_;
    SceneObject* parent_ = nullptr;
    std::string name_;
    bool active_ = true;
    bool doomed_ = false;
    LayoutRect* rect_ = nullptr;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

}  // namespace platform
