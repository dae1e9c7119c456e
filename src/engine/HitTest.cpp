/*
 * Finds the control for a point in two passes: find_top walks the scene downwards and lets each
 * later hit replace the earlier one, then control_under climbs from the last hit through its
 * parents.
 */
#include "engine/HitTest.h"

#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"

namespace engine {

namespace {

using platform::SceneObject;

// Keeps in `top` the last object in drawing order that is under `p` and draws something.
void find_top(const SceneObject& o, platform::Vec2 p, const SceneObject*& top) {
    // An inactive object hides its whole subtree.
    if (!o.active_self()) return;
    if (const platform::LayoutRect* r = o.rect()) {
        bool inside = r->contains_world(p);
        auto* iv = o.get<platform::ImageView>();
        auto* tl = o.get<platform::TextLabel>();
        bool drawn = (iv && iv->colour.a > 0) || (tl && !tl->text.empty()) || o.get<platform::Control>() ||
                     o.get<platform::ProgressSlider>();
        if (inside && drawn) top = &o;
        // Outside the viewport the children are skipped, though the scroll view itself may already
        // be the hit.
        if (auto* sv = o.get<platform::ScrollView>(); sv && sv->viewport && !sv->viewport->contains_world(p)) return;
    }
    for (int i = 0; i < o.child_count(); ++i) find_top(*o.child(i), p, top);
}

}  // namespace

platform::Control* control_under(const platform::Scene& scene, platform::Vec2 world) {
    const SceneObject* top = nullptr;
    const SceneObject& root = scene.root();
    for (int i = 0; i < root.child_count(); ++i) find_top(*root.child(i), world, top);
    // The climb stops at the first control even when it is not interactable, so a disabled button
    // does not pass the press to a control around it.
    for (const SceneObject* o = top; o; o = o->parent())
        if (auto* c = o->get<platform::Control>()) return c->interactable ? c : nullptr;
    return nullptr;
}

}  // namespace engine
