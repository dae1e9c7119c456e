#pragma once
// Keeps at most one menu panel open: one animation controller per panel.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace platform {
class AnimationController;
}  // namespace platform

class ButtonAnimationHandler : public platform::Component {
public:
    std::vector<platform::AnimationController*> Anime;

    // Closes every open panel, then opens panel x (again, when it was open).
    void Press(std::int32_t x);
    // Every panel back to its default state; the list on this object lays itself out anew.
    void Close();

    // Close's steps for callers whose step is guarded: the fault that stopped them, or empty
    // when they all ran. Nothing is logged.
    std::string close_steps();

    static void describe(platform::Describe<ButtonAnimationHandler>& d);
};
