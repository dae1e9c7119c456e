#pragma once
// Opens and closes a single control: each press plays the other of "openButton" and
// "closeButton", starting with "openButton".
#include "platform/Component.h"

namespace platform {
class AnimationController;
}  // namespace platform

class PlayAnimation : public platform::Component {
public:
    platform::AnimationController* anime = nullptr;

    // "closeButton" after an opening, otherwise "openButton".
    void Play();

    static void describe(platform::Describe<PlayAnimation>& d);

private:
    // Whether the last state played was "openButton"; false whenever the scene is loaded.
    bool isOpened = false;
};
