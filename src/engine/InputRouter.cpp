/*
 * Keeps one track per finger id from frame to frame and decides from its movement whether the
 * finger scrolls or presses. The control and the scroll view under a finger are looked up once,
 * when the touch begins, and kept as raw pointers, so frame clears those whose objects have left
 * the scene before it reads any touch. tap and wheel use no track: they look up their target at
 * the given point and act at once.
 */
#include "engine/InputRouter.h"

#include <cmath>
#include <functional>
#include <set>

#include "engine/Renderer.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"

namespace engine {

using platform::TouchPhase;
using platform::Vec2;

namespace {

// A finger that moves less than this (pixels) is still a tap.
constexpr float kTapSlop = 14;
// How far one notch of a mouse wheel scrolls (interface units).
constexpr float kWheelNotch = 120;

}  // namespace

// Walks the tree depth first, parents before children, and lets each match overwrite the one
// before. So an inner scroll view wins over the one around it, and a later sibling over an earlier
// one. An inactive object hides its whole subtree from the search.
platform::ScrollView* InputRouter::scroll_at(platform::Scene& scene, Vec2 screen) const {
    Vec2 p = renderer_.to_world(screen);
    platform::ScrollView* found = nullptr;
    std::function<void(platform::SceneObject&)> walk = [&](platform::SceneObject& o) {
        if (!o.active_self()) return;
        if (auto* sv = o.get<platform::ScrollView>(); sv && sv->viewport && sv->viewport->contains_world(p)) found = sv;
        for (int i = 0; i < o.child_count(); ++i) walk(*o.child(i));
    };
    walk(scene.root());
    return found;
}

void InputRouter::drop_gone(const platform::Scene& scene) {
    std::set<const void*> live;
    auto note = [&](platform::SceneObject& o) {
        if (auto* c = o.get<platform::Control>()) live.insert(c);
        if (auto* sv = o.get<platform::ScrollView>()) live.insert(sv);
    };
    // The root is noted separately from the visit; as live is a set, noting an object twice does
    // no harm.
    note(scene.root());
    scene.visit(note);
    for (auto& [id, tr] : tracks_) {
        // A tracked pointer may already dangle here, so it is only compared by address and not
        // followed.
        if (tr.control && !live.count(tr.control)) tr.control = nullptr;
        if (tr.scroll && !live.count(tr.scroll)) tr.scroll = nullptr;
    }
}

void InputRouter::frame(platform::Scene& scene, const platform::Input& input) {
    if (scene.removals() != removals_seen_) {
        removals_seen_ = scene.removals();
        if (!tracks_.empty()) drop_gone(scene);
    }
    const float h = static_cast<float>(renderer_.height());
    // Counts all touches of this frame, including one that is just ending, so lifting one of two
    // fingers in this frame presses nothing.
    bool several = input.touch_count() > 1;
    for (int i = 0; i < input.touch_count(); ++i) {
        platform::Touch t = input.touch(i);
        // Flips y to the top-left origin that the tracks and hit tests use: on a screen 1000 high,
        // a touch at y 200 becomes 800.
        Vec2 p{t.position.x, h - t.position.y};
        switch (t.phase) {
            case TouchPhase::Began: {
                Track tr{p, p, renderer_.control_at(scene, p), scroll_at(scene, p), false};
                tracks_[t.id] = tr;
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                auto it = tracks_.find(t.id);
                if (it == tracks_.end()) break;
                Track& tr = it->second;
                // Once set, dragging stays set for this touch: a finger that wanders off and comes
                // back to its start no longer presses.
                if (std::hypot(p.x - tr.start.x, p.y - tr.start.y) > kTapSlop) tr.dragging = true;
                if (tr.dragging && tr.scroll && !several) {
                    float s = renderer_.scale();
                    // Screen pixels become interface units, and y changes sign because p.y grows
                    // downwards. At scale 2, a finger going from p.y 500 up to 480 drags by +10.
                    tr.scroll->drag_by({(p.x - tr.last.x) / s, -(p.y - tr.last.y) / s});
                }
                // Updated even when nothing scrolls, so that a drag resumed after a second finger
                // lifts does not jump by the distance moved meanwhile.
                tr.last = p;
                break;
            }
            case TouchPhase::Ended: {
                auto it = tracks_.find(t.id);
                if (it == tracks_.end()) break;
                // Copied because the erase below ends the life of the map's entry, while the press
                // test still needs it.
                Track tr = it->second;
                tracks_.erase(it);
                // Only a still finger presses, and only the control it began on.
                if (!tr.dragging && tr.control && !several && renderer_.control_at(scene, p) == tr.control)
                    tr.control->press();
                break;
            }
            case TouchPhase::Cancelled: tracks_.erase(t.id); break;
        }
    }
    // Two fingers pinch: nothing is pressed by them.
    if (several)
        for (auto& [id, tr] : tracks_) tr.control = nullptr;
    // Worked out afresh each frame, so the feedback ends as soon as a finger drags or lifts. With
    // several candidates the highest touch id wins.
    const platform::Control* held = nullptr;
    for (const auto& [id, tr] : tracks_)
        if (tr.control && !tr.dragging) held = tr.control;
    renderer_.set_held(held);
}

bool InputRouter::tap(platform::Scene& scene, Vec2 screen) {
    platform::Control* c = renderer_.control_at(scene, screen);
    if (!c) return false;
    c->press();
    return true;
}

void InputRouter::wheel(platform::Scene& scene, Vec2 screen, Vec2 notches) {
    // Content moves against the wheel: right shows what is right of it, towards the user what
    // is below it (world y grows upwards).
    if (auto* sv = scroll_at(scene, screen)) sv->drag_by({-notches.x * kWheelNotch, -notches.y * kWheelNotch});
}

}  // namespace engine
