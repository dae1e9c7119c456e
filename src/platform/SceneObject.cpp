/*
 * Keeps one object's place in the tree and its components. A parent owns its children through
 * children_, while parent_ only points back, so the two must change together, as set_parent does.
 * Adding a component hands its ownership to the object, and in a live scene runs its created
 * moment; destroy leaves the actual removal to the scene.
 */
#include "platform/SceneObject.h"

#include <algorithm>

#include "platform/Scene.h"
#include "platform/ui/LayoutRect.h"

namespace platform {

SceneObject::~SceneObject() = default;

bool SceneObject::active_in_tree() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= child_count()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Gives 0 for an object without a parent, and -1 when the parent no longer lists it, as for the
// topmost objects flush_destroyed has taken out.
int SceneObject::sibling_index() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool SceneObject::is_descendant_of(const SceneObject& other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

// Does nothing for the root, or when the new parent is the object itself or lies under it, which
// would cut a loop off from the tree. The object goes last among its new siblings, even under the
// same parent.
void SceneObject::set_parent(SceneObject* new_parent, bool keep_world_position) {
    if (!new_parent) new_parent = &scene_->root();
    if (!parent_ || new_parent == this || new_parent->is_descendant_of(*this)) return;

    Vec2 world{}, world_scale{1, 1};
    float world_rotation = 0;
    // Read before the move, while the old parent chain still applies.
    if (keep_world_position && rect_) {
        world = rect_->world_position();
        world_scale = rect_->world_scale();
        world_rotation = rect_->world_rotation();
    }

    auto& from = parent_->children_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    // Holds ownership across the erase, which would otherwise delete this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = new_parent;
    new_parent->children_.push_back(std::move(self));

    if (keep_world_position && rect_) {
        // Undo what the new parent chain adds, so position, scale and turn stay as seen.
        Vec2 parent_scale{1, 1};
        float parent_rotation = 0;
        for (const SceneObject* o = parent_; o; o = o->parent_)
            if (const LayoutRect* r = o->rect()) {
                parent_scale = parent_scale * Vec2{r->scale.x, r->scale.y};
                parent_rotation += r->rotation.z;
            }
        // A world scale of 1 under a parent scale of 2 gives a local scale of 0.5. A parent scale
        // of zero cannot be divided out, so the local scale stays.
        if (parent_scale.x != 0) rect_->scale.x = world_scale.x / parent_scale.x;
        if (parent_scale.y != 0) rect_->scale.y = world_scale.y / parent_scale.y;
        rect_->rotation.z = world_rotation - parent_rotation;
        rect_->set_world_position(world);
    }
}

// The object stays usable until the scene's flush_destroyed. The root has no parent and so cannot
// be destroyed this way.
void SceneObject::destroy() {
    if (parent_) scene_->flag_destroyed(*this);
}

Component* SceneObject::component(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->type_ == &type) return c.get();
    return nullptr;
}

// Looks at this object first, then depth-first below it, and unlike Scene::find does not pass over
// doomed objects.
Component* SceneObject::find_in_children(const TypeInfo& type) const {
    if (Component* c = component(type)) return c;
    for (const auto& ch : children_)
        if (Component* c = ch->find_in_children(type)) return c;
    return nullptr;
}

Component& SceneObject::add(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component& ref = add_unborn(std::move(c), type);
    if (scene_->live()) scene_->created(ref);
    return ref;
}

// Leaves out the created moment, so that clone can fill the fields first.
Component& SceneObject::add_unborn(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component& ref = *c;
    ref.object_ = this;
    ref.type_ = &type;
    // The first LayoutRect stays the object's rect; a later one does not replace it.
    if (&type == &type_of<LayoutRect>() && !rect_) rect_ = static_cast<LayoutRect*>(&ref);
    components_.push_back(std::move(c));
    return ref;
}

}  // namespace platform
