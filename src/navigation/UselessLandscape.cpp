/*
 * Chooses, at the moment of the call, between an animator state and a plain swap of two scene
 * objects. Play and PlayQuiz first try play_sideways and fall back on swap when it returns false;
 * photo and quiz skip that question and swap at once. Nothing is remembered between calls.
 */
#include "navigation/UselessLandscape.h"

#include "navigation/LandscapeAllowed.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/ui/AnimationController.h"

void UselessLandscape::swap(platform::SceneObject* off, const char* off_name, platform::SceneObject* on,
                            const char* on_name, const char* operation) {
    if (!is_set(off, operation, off_name)) return;
    off->set_active(false);
    // `on` is checked only after the hide, so when it is not set `off` is already inactive.
    if (!is_set(on, operation, on_name)) return;
    on->set_active(true);
}

bool UselessLandscape::play_sideways(const char* state, const char* operation) {
    if (!landscape_allowed(*services().screen)) return false;
    // A missing animator is logged but the result stays true, so the caller does not swap the
    // upright objects while landscape is allowed.
    if (is_set(animator, operation, "animator")) animator->play(state);
    return true;
}

void UselessLandscape::photo() { swap(go1, "go1", go1a, "go1a", "photo"); }

void UselessLandscape::quiz() { swap(go2, "go2", go2a, "go2a", "quiz"); }

void UselessLandscape::Play() {
    if (!play_sideways("portrait", "Play")) swap(go1, "go1", go1a, "go1a", "Play");
}

void UselessLandscape::PlayQuiz() {
    if (!play_sideways("portrait-quiz", "PlayQuiz")) swap(go2, "go2", go2a, "go2a", "PlayQuiz");
}

void UselessLandscape::describe(platform::Describe<UselessLandscape>& d) {
    d.name("UselessLandscape")
        .field<&UselessLandscape::go1>("go1")
        .field<&UselessLandscape::go2>("go2")
        .field<&UselessLandscape::go1a>("go1a")
        .field<&UselessLandscape::go2a>("go2a")
        .field<&UselessLandscape::animator>("animator")
        .op<&UselessLandscape::photo>("photo")
        .op<&UselessLandscape::quiz>("quiz")
        .op<&UselessLandscape::Play>("Play")
        .op<&UselessLandscape::PlayQuiz>("PlayQuiz");
}
