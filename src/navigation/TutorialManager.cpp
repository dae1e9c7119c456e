/*
 * Removes tutorial overlays that were dismissed before and records new dismissals in the settings
 * store. At the start, stored values decide which overlays are destroyed; later each tut operation
 * writes its value and destroys its overlay. Both paths go through remove, with overlays numbered
 * from 1 to 3.
 */
#include "navigation/TutorialManager.h"

#include <string>

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/Settings.h"

namespace {

// Pointers to members let the number pick the field; the order here must match the names built by
// name_of.
constexpr platform::SceneObject* TutorialManager::*kOverlays[] = {
    &TutorialManager::Tutorial1, &TutorialManager::Tutorial2, &TutorialManager::Tutorial3};

// The overlay's field and its settings key share one name.
std::string name_of(int k) { return "Tutorial" + std::to_string(k); }

}  // namespace

bool TutorialManager::remove(int k, const char* operation) {
    // A reference to the field itself, so clearing it below clears the member. Overlay 1 is at
    // index 0.
    platform::SceneObject*& overlay = this->*kOverlays[k - 1];
    if (!is_set(overlay, operation, name_of(k))) return false;
    overlay->destroy();
    // Cleared so that a second dismissal meets an unset field instead of a destroyed object.
    overlay = nullptr;
    return true;
}

void TutorialManager::started() {
    platform::SettingsStore& settings = *services().settings;
    // Runs before the values are read, so with `dev` set every overlay stays at each start.
    if (dev)
        for (int k = 1; k <= 3; ++k) settings.set(name_of(k), 0);
    // Only exactly 1 marks a dismissal; any other value leaves the overlay in the scene.
    for (int k = 1; k <= 3; ++k)
        if (settings.get(name_of(k)) == 1 && !remove(k, "start")) return;
}

void TutorialManager::dismiss(int k, const char* operation) {
    // Written before the removal, so the dismissal is recorded even when the overlay is already
    // gone.
    services().settings->set(name_of(k), 1);
    (void)remove(k, operation);
}

void TutorialManager::tut1() { dismiss(1, "tut1"); }

void TutorialManager::tut2() { dismiss(2, "tut2"); }

void TutorialManager::tut3() { dismiss(3, "tut3"); }

void TutorialManager::describe(platform::Describe<TutorialManager>& d) {
    d.name("TutorialManager")
        .field<&TutorialManager::Tutorial1>("Tutorial1")
        .field<&TutorialManager::Tutorial2>("Tutorial2")
        .field<&TutorialManager::Tutorial3>("Tutorial3")
        .field<&TutorialManager::dev>("dev")
        .op<&TutorialManager::tut1>("tut1")
        .op<&TutorialManager::tut2>("tut2")
        .op<&TutorialManager::tut3>("tut3");
}
