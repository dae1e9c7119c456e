#pragma once
// Plays the animation state of a portrait/landscape pair that belongs to the current
// orientation, and returns its controller to its defaults.
#include <string>

#include "platform/Component.h"

namespace platform {
class AnimationController;
}  // namespace platform

class AnimationHandler : public platform::Component {
public:
    platform::AnimationController* anime = nullptr;

    // name + "-portrait" while landscape is allowed, name + "-landscape" otherwise.
    void Play(std::string name);
    // Every animated property back to its default; the default state again.
    void Reset();

    static void describe(platform::Describe<AnimationHandler>& d);
};
