#pragma once
// Plays a named state on a single control's controller.
#include <string>

#include "platform/Component.h"

namespace platform {
class AnimationController;
}  // namespace platform

class PlaySimpleAnimation : public platform::Component {
public:
    platform::AnimationController* anime = nullptr;

    // Plays `name` on `anime`.
    void Play(std::string name);

    static void describe(platform::Describe<PlaySimpleAnimation>& d);
};
