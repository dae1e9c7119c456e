#pragma once
// Sideways, plays a fixed state of the study screens' controller; upright, swaps a pair of
// scene objects instead: go1 for go1a on the lesson side, go2 for go2a on the quiz side.
#include "platform/Component.h"

namespace platform {
class AnimationController;
}  // namespace platform

class UselessLandscape : public platform::Component {
public:
    platform::SceneObject* go1 = nullptr;
    platform::SceneObject* go2 = nullptr;
    platform::SceneObject* go1a = nullptr;
    platform::SceneObject* go2a = nullptr;
    platform::AnimationController* animator = nullptr;

    // Hides go1, then shows go1a.
    void photo();
    // Hides go2, then shows go2a.
    void quiz();
    // "portrait" while landscape is allowed, otherwise photo().
    void Play();
    // "portrait-quiz" while landscape is allowed, otherwise quiz().
    void PlayQuiz();

    static void describe(platform::Describe<UselessLandscape>& d);

private:
    // Hides `off` and shows `on`, stopping (after logging for `operation`) at a missing one.
    void swap(platform::SceneObject* off, const char* off_name, platform::SceneObject* on, const char* on_name,
              const char* operation);
    // Plays `state` when landscape is allowed; false when the screen is upright.
    bool play_sideways(const char* state, const char* operation);
};
