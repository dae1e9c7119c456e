/*
 * Owns the tree of objects and takes their components through created, started and frame moments
 * to their end. Objects enter by create or clone; go_live gives the created moments held back
 * until then, and later additions get theirs at once. Started and frame moments work from a list
 * gathered before any of them runs, since a moment may change the tree. Destruction takes two
 * steps: flag_destroyed marks a subtree, and flush_destroyed later takes it out, clears references
 * to it and frees it.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/ui/LayoutRect.h"

namespace platform {

// The root gets its LayoutRect here because root_size and set_root_size use it without a null
// check.
Scene::Scene(const Services& services) : services_(services), root_(new SceneObject(*this, "")) {
    auto& r = root_->add<LayoutRect>();
    r.anchor_min = r.anchor_max = r.pivot = {0, 0};
    r.size_delta = {1080, 1920};
}

Scene::~Scene() = default;

Vec2 Scene::root_size() const { return root_->rect()->size_delta; }
void Scene::set_root_size(Vec2 size) { root_->rect()->size_delta = size; }

// The new object is placed last among its siblings. The reference stays good when the list grows,
// because the list holds pointers to the objects.
SceneObject& Scene::create(std::string name, SceneObject* parent) {
    if (!parent) parent = root_.get();
    auto o = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    o->parent_ = parent;
    SceneObject& ref = *o;
    parent->children_.push_back(std::move(o));
    return ref;
}

namespace {

// A pointer with no entry comes back unchanged, so a copy's references to things outside it keep
// their targets. An entry may also map to null, which forget uses to clear references.
struct CloneMap : Remap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* map(SceneObject* o) const override {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const override {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

}  // namespace

// Works in four steps: copy, attach, remap, created moments. Remapping waits for the whole copy
// because a field may name an object or component copied after it, and created moments come last
// so that they see references already pointing into the copy.
SceneObject& Scene::clone(const SceneObject& original, SceneObject* parent) {
    if (!parent) parent = original.parent_ ? original.parent_ : root_.get();
    CloneMap map;
    std::vector<Component*> made;
    // Copy the tree and each component's scene fields; then point references into the copy.
    std::function<void(const SceneObject&, SceneObject&)> copy = [&](const SceneObject& from, SceneObject& to) {
        to.active_ = from.active_;
        map.objects[&from] = &to;
        for (const auto& c : from.components_) {
            const TypeInfo& type = *c->type_;
            // Added without a created moment, as its fields are not filled yet.
            Component& n = to.add_unborn(type.make(), type);
            for (const auto& f : type.fields)
                if (f.copy) f.copy(type.self(&n), type.cself(c.get()));
            map.components[c.get()] = &n;
            made.push_back(&n);
        }
        // `to` is the detached copy or lies inside it, so create adds nothing to the live tree
        // here.
        for (const auto& ch : from.children_) copy(*ch, create(ch->name_, &to));
    };
    // Built detached, so cloning an object under itself cannot see its own copy.
    auto top = std::unique_ptr<SceneObject>(new SceneObject(*this, original.name_));
    copy(original, *top);
    top->parent_ = parent;
    SceneObject& result = *top;
    parent->children_.push_back(std::move(top));
    for (Component* c : made)
        for (const auto& f : c->type_->fields)
            if (f.remap) f.remap(c->type_->self(c), map);
    if (live_)
        for (Component* c : made) created(*c);
    return result;
}

// A doomed object hides its whole subtree, so a lookup between destroy and the flush does not
// return something about to go. An object is tested before its children.
Component* Scene::find(const TypeInfo& type) const {
    std::function<Component*(const SceneObject&)> walk = [&](const SceneObject& o) -> Component* {
        if (o.doomed_) return nullptr;
        if (Component* c = o.component(type)) return c;
        for (const auto& ch : o.children_)
            if (Component* c = walk(*ch)) return c;
        return nullptr;
    };
    return walk(*root_);
}

void Scene::report_missing(const TypeInfo& type) const {
    services_.log->warning("Scene lookup found no " + (type.name.empty() ? std::string("component") : type.name));
}

// An inactive or doomed object ends the search of its branch, so a match has only active
// ancestors. The root itself is never returned.
SceneObject* Scene::find_active(std::string_view name) const {
    std::function<SceneObject*(SceneObject&)> walk = [&](SceneObject& o) -> SceneObject* {
        if (!o.active_ || o.doomed_) return nullptr;
        if (&o != root_.get() && o.name_ == name) return &o;
        for (const auto& ch : o.children_)
            if (SceneObject* f = walk(*ch)) return f;
        return nullptr;
    };
    return walk(*root_);
}

namespace {

// Without the escapes, at would take "/" as the end of a segment and "[" as the start of an index.
// "A/B[1" becomes "A\/B\[1"; "]" needs none, as at looks for it only after an unescaped "[".
std::string escape_segment(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '/' || c == '[' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// Climbs from the object to the root, then writes the names in reverse. The object must hang under
// this scene's root. Siblings awaiting destruction still count towards an index, so a path may
// change after flush_destroyed.
std::string Scene::path_of(const SceneObject& object) const {
    if (&object == root_.get()) return "/";
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o && o != root_.get(); o = o->parent_) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject* o = *it;
        // Counts earlier siblings of the same name: the first "Row" is written "Row", the third
        // "Row[2]".
        int same = 0;
        for (const auto& sib : o->parent_->children_) {
            if (sib.get() == o) break;
            if (sib->name_ == o->name_) ++same;
        }
        path += '/';
        path += escape_segment(o->name_);
        if (same > 0) path += "[" + std::to_string(same) + "]";
    }
    return path;
}

SceneObject* Scene::at(std::string_view path) const {
    return at(path, [](const SceneObject& parent, std::string_view name, int k) -> SceneObject* {
        int seen = 0;
        // The name is compared first, so `seen` grows only on a match and k counts same-named
        // children alone.
        for (const auto& ch : parent.children_)
            if (ch->name_ == name && seen++ == k) return ch.get();
        return nullptr;
    });
}

// Returns null for a path that does not begin with "/", for a malformed index and for a step with
// no child. "/" alone is the root; a trailing "/" asks for a child with an empty name.
SceneObject* Scene::at(std::string_view path, const ChildFinder& child) const {
    if (path.empty() || path[0] != '/') return nullptr;
    SceneObject* o = root_.get();
    if (path.size() == 1) return o;
    std::size_t i = 1;
    for (;;) {
        // One segment: an escaped name, then an optional [k]. A name without escapes is
        // compared where it stands in the path.
        std::string unescaped;
        const std::size_t from = i;
        bool escaped = false;
        while (i < path.size() && path[i] != '/' && path[i] != '[') {
            if (path[i] == '\\' && i + 1 < path.size()) {
                // At the first escape the plain part so far is copied, and from then on characters
                // are added one by one: "A\/B" copies "A", skips the backslash, then adds "/" and
                // "B". A backslash that ends the path stands for itself.
                if (!escaped) unescaped.assign(path.substr(from, i - from)), escaped = true;
                ++i;
            }
            if (escaped) unescaped += path[i];
            ++i;
        }
        const std::string_view name = escaped ? std::string_view(unescaped) : path.substr(from, i - from);
        int index = 0;
        if (i < path.size() && path[i] == '[') {
            std::size_t close = path.find(']', i);
            // Takes one to nine digits, so the largest index, 999999999, fits a 32-bit int.
            if (close == std::string_view::npos || close == i + 1 || close - i - 1 > 9) return nullptr;
            for (std::size_t k = i + 1; k < close; ++k) {
                if (path[k] < '0' || path[k] > '9') return nullptr;
                index = index * 10 + (path[k] - '0');
            }
            i = close + 1;
            // After "]" only "/" or the end may follow: "/Row[1]x" gives null.
            if (i < path.size() && path[i] != '/') return nullptr;
        }
        SceneObject* next = child(*o, name, index);
        if (!next) return nullptr;
        o = next;
        if (i >= path.size()) return o;
        ++i;  // past the '/'
    }
}

void Scene::created(Component& c) { c.created(); }

// live_ is set and the list gathered before the first created moment runs. A component added
// during one is therefore created at once by add and is not in the list, so it is not created
// twice.
void Scene::go_live() {
    if (live_) return;
    live_ = true;
    std::vector<Component*> all;
    visit([&](SceneObject& o) {
        for (const auto& c : o.components_) all.push_back(c.get());
    });
    for (Component* c : all) created(*c);
}

// The limit of 64 rounds keeps components that go on creating others from holding the caller
// forever; what is still due waits for the next call.
void Scene::run_due_started() {
    // A started moment may activate or clone objects whose own moments are then due too.
    for (int round = 0; round < 64; ++round) {
        std::vector<Component*> due;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            if (!o.active_) return;
            for (const auto& c : o.components_)
                if (!c->started_) due.push_back(c.get());
            for (const auto& ch : o.children_) walk(*ch);
        };
        walk(*root_);
        if (due.empty()) return;
        for (Component* c : due) {
            // Still due? An earlier started moment may have deactivated it.
            if (c->started_ || !c->object_->active_in_tree()) continue;
            // Set before the call, so a walk made while the moment runs does not pick this
            // component again.
            c->started_ = true;
            c->started();
        }
    }
}

// Components that start during this pass wait for the next one, and those deactivated by an
// earlier frame moment are skipped.
void Scene::run_frame() {
    std::vector<Component*> due;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.active_) return;
        for (const auto& c : o.components_)
            if (c->started_) due.push_back(c.get());
        for (const auto& ch : o.children_) walk(*ch);
    };
    walk(*root_);
    for (Component* c : due)
        if (c->object_->active_in_tree()) c->frame();
}

// Each object is counted once, even if a child was flagged before its parent: flagging one child,
// then its parent with two children, gives 1 and then 3.
void Scene::flag_destroyed(SceneObject& o) {
    if (o.doomed_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& x) {
        if (!x.doomed_) {
            x.doomed_ = true;
            ++doomed_count_;
        }
        for (const auto& ch : x.children_) mark(*ch);
    };
    mark(o);
}

void Scene::flush_destroyed(const std::function<void(SceneObject&)>& ending) {
    if (doomed_count_ == 0) return;
    // Take the topmost doomed objects out of the tree, then let them go.
    std::vector<std::unique_ptr<SceneObject>> gone;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        auto& ch = o.children_;
        for (std::size_t i = 0; i < ch.size();) {
            // The whole subtree leaves with its topmost doomed object. After the erase the next
            // sibling stands at i, so i moves on only in the other branch.
            if (ch[i]->doomed_) {
                gone.push_back(std::move(ch[i]));
                ch.erase(ch.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                walk(*ch[i]);
                ++i;
            }
        }
    };
    walk(*root_);
    // Reset before `ending` runs, so that live objects it destroys are counted for the next flush.
    doomed_count_ = 0;
    ++removals_;
    // Done while the objects still exist and before `ending` hears of them. They are freed only
    // after every `ending` call has returned.
    forget(gone);
    std::function<void(SceneObject&)> tell = [&](SceneObject& o) {
        if (ending) ending(o);
        for (const auto& ch : o.children_) tell(*ch);
    };
    for (auto& g : gone) tell(*g);
    gone.clear();
}

void Scene::forget(const std::vector<std::unique_ptr<SceneObject>>& gone) {
    // Every reference the live scene holds to what goes becomes null, so that a field names a
    // live object or none: the guards then see "not set", never freed memory.
    CloneMap to_null;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        to_null.objects[&o] = nullptr;
        for (const auto& c : o.components_) to_null.components[c.get()] = nullptr;
        for (const auto& ch : o.children_) collect(*ch);
    };
    for (const auto& g : gone) collect(*g);
    std::function<void(SceneObject&)> clear = [&](SceneObject& o) {
        // Only scene fields carry a remap; read-only state does not and keeps its value.
        for (const auto& c : o.components_)
            for (const auto& f : c->type_->fields)
                if (f.remap) f.remap(c->type_->self(c.get()), to_null);
        for (const auto& ch : o.children_) clear(*ch);
    };
    clear(*root_);
}

// An object is passed to `fn` before its children. `fn` must not add to or take from the child
// lists being walked, those of the object's ancestors; calling destroy is fine, as it only flags.
void Scene::visit(const std::function<void(SceneObject&)>& fn) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        fn(o);
        for (const auto& ch : o.children_) walk(*ch);
    };
    for (const auto& ch : root_->children_) walk(*ch);
}

}  // namespace platform
