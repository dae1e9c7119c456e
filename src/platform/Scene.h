#pragma once
// The scene: a tree of scene objects under one interface root, and scene lookup.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace platform {

class Scene {
public:
    explicit Scene(const Services& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const Services& services() const { return services_; }

    // The interface root. Its children are the scene file's top-level objects; it has no
    // name and is not written to scene files.
    SceneObject& root() const { return *root_; }
    // Interface units of the root: 1080 x 1920 in portrait, 1920 x 1080 in landscape.
    Vec2 root_size() const;
    void set_root_size(Vec2 size);

    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // Deep copy of `original` with its children and components, placed last under `parent`
    // (the original's parent when null), keeping local layout values. References that point
    // inside the copy are remapped to the copy. In a live scene the copies are created at once.
    SceneObject& clone(const SceneObject& original, SceneObject* parent = nullptr);

    // Scene lookup: the first live instance of the type, depth-first, active or not.
    Component* find(const TypeInfo& type) const;
    template <class T>
    T* find() const {
        return static_cast<T*>(find(type_of<T>()));
    }
    // As find, but logs the fault when there is none, for steps that stop on it.
    template <class T>
    T* require() const {
        T* t = find<T>();
        if (!t) report_missing(type_of<T>());
        return t;
    }
    // The first object active in the tree with that name, depth-first.
    SceneObject* find_active(std::string_view name) const;

    // Paths from the root: "/App/Lesson/Image". Among siblings of the same name, the k-th
    // (k > 0) is written "Name[k]"; "/", "[" and "\" in names are escaped with "\".
    SceneObject* at(std::string_view path) const;
    // As `at`, with each step's child found by `child(parent, name, k)`, the k-th child of that
    // name (null when there is none): a caller resolving many paths may index long lists.
    using ChildFinder = std::function<SceneObject*(const SceneObject& parent, std::string_view name, int k)>;
    SceneObject* at(std::string_view path, const ChildFinder& child) const;
    std::string path_of(const SceneObject& object) const;

    // Engine side: the scene becomes live (created moments for every component, depth-first).
    void go_live();
    bool live() const { return live_; }
    // Started moments due now, depth-first; repeats while they activate or create more.
    void run_due_started();
    // Frame moments of components active in the tree that have started.
    void run_frame();
    // Ends objects whose destruction is pending. `ending` is told about each before it goes.
    void flush_destroyed(const std::function<void(SceneObject&)>& ending);
    bool destroy_pending() const { return doomed_count_ > 0; }
    // How many times objects have gone so far: what holds on to objects between frames compares
    // it instead of walking the scene.
    std::uint64_t removals() const { return removals_; }

    // Every object, depth-first, the root excluded.
    void visit(const std::function<void(SceneObject&)>& fn) const;

private:
    friend class SceneObject;
    void report_missing(const TypeInfo& type) const;
    void flag_destroyed(SceneObject& o);
    // Clears the live scene's references to the objects (and their components) in `gone`.
    void forget(const std::vector<std::unique_ptr<SceneObject>>& gone);
    void created(Component& c);

    const Services& services_;
    std::unique_ptr<SceneObject> root_;
    bool live_ = false;
    int doomed_count_ = 0;
    std::uint64_t removals_ = 0;
};

}  // namespace platform
