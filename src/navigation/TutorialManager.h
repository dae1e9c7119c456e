#pragma once
// Shows each of three first-run tutorial overlays until the student dismisses it. A dismissal
// is kept in the settings store ("Tutorial1" to "Tutorial3" hold 1), so the overlay is removed
// at every later start; `dev` brings all three back at every start.
#include "platform/Component.h"

class TutorialManager : public platform::Component {
public:
    platform::SceneObject* Tutorial1 = nullptr;
    platform::SceneObject* Tutorial2 = nullptr;
    platform::SceneObject* Tutorial3 = nullptr;
    bool dev = false;

    // With `dev`, forgets every dismissal; then removes the overlays dismissed before.
    void started() override;

    // Each keeps its overlay's dismissal, then removes the overlay until the scene loads again.
    void tut1();
    void tut2();
    void tut3();

    static void describe(platform::Describe<TutorialManager>& d);

private:
    void dismiss(int k, const char* operation);
    // Destroys overlay k (1 to 3); false, after logging, when it is not set. The reference is
    // cleared with it, so that it never points at an object that is gone.
    bool remove(int k, const char* operation);
};
