#include "navigation/UselessManager.h"

#include "navigation/AnimationHandler.h"
#include "navigation/ButtonAnimationHandler.h"
#include "navigation/CategoryChanger.h"
#include "navigation/OrientationManager.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace {

// Closing the panels is a guarded step: any failure, a missing handler included, is dropped.
void close_panels_guarded(const platform::Scene& scene) {
    if (auto* panels = scene.find<ButtonAnimationHandler>()) (void)panels->close_steps();
}

}  // namespace

void UselessManager::Button() {
    close_panels_guarded(scene());
    auto* orientation = scene().require<OrientationManager>();
    if (!orientation) return;
    orientation->Portrait();
    if (!is_set(go1, "Button", "go1")) return;
    go1->set_active(false);
    if (!is_set(go2, "Button", "go2")) return;
    go2->set_active(true);
    auto* animations = scene().require<AnimationHandler>();
    if (!animations) return;
    animations->Reset();
}

void UselessManager::ButtonChange(std::int32_t changer) {
    if (!is_set(go1, "ButtonChange", "go1")) return;
    go1->set_active(false);
    if (!is_set(go2, "ButtonChange", "go2")) return;
    go2->set_active(true);
    auto* categories = scene().require<CategoryChanger>();
    if (!categories) return;
    categories->change(changer);
    close_panels_guarded(scene());
}

void UselessManager::describe(platform::Describe<UselessManager>& d) {
    d.name("UselessManager")
        .field<&UselessManager::go1>("go1")
        .field<&UselessManager::go2>("go2")
        .op<&UselessManager::Button>("Button")
        .op<&UselessManager::ButtonChange>("ButtonChange");
}
