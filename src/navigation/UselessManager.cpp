/*
 * Brings go2 forward in place of go1 and sets up the rest of the screen around that swap. Both
 * operations are chains of steps: the first missing piece ends the chain, and the steps before it
 * stay done.
 */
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
    // The result of close_steps is discarded on purpose, so the caller goes on whether or not the
    // panels closed.
    if (auto* panels = scene.find<ButtonAnimationHandler>()) (void)panels->close_steps();
}

}  // namespace

bool UselessManager::swap(const char* operation) {
    if (!is_set(go1, operation, "go1")) return false;
    go1->set_active(false);
    if (!is_set(go2, operation, "go2")) return false;
    go2->set_active(true);
    return true;
}

void UselessManager::Button() {
    close_panels_guarded(scene());
    auto* orientation = scene().require<OrientationManager>();
    if (!orientation) return;
    orientation->Portrait();
    // When the swap fails the animations are not reset, though the screen has already been turned
    // upright.
    if (!swap("Button")) return;
    auto* animations = scene().require<AnimationHandler>();
    if (!animations) return;
    animations->Reset();
}

void UselessManager::ButtonChange(std::int32_t changer) {
    if (!swap("ButtonChange")) return;
    auto* categories = scene().require<CategoryChanger>();
    if (!categories) return;
    categories->change(changer);
    // Reached only once the category has changed; a missing CategoryChanger leaves the panels as
    // they are.
    close_panels_guarded(scene());
}

void UselessManager::describe(platform::Describe<UselessManager>& d) {
    d.name("UselessManager")
        .field<&UselessManager::go1>("go1")
        .field<&UselessManager::go2>("go2")
        .op<&UselessManager::Button>("Button")
        .op<&UselessManager::ButtonChange>("ButtonChange");
}
