#pragma once
// The chevron on each menu panel's header shows whether its panel is open: read from the panel's
// animation controller on every frame, so it follows a header press, the closing of every panel
// before a study screen comes forward, and anything else that plays or resets a panel.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace platform {
class AnimationController;
}  // namespace platform

class PanelChevrons : public platform::Component {
public:
    // One controller per panel, in the order of `Chevrons`.
    std::vector<platform::AnimationController*> Panels;
    // Each chevron's text label is the first text label on or under it.
    std::vector<platform::SceneObject*> Chevrons;
    std::string Open;
    std::string Closed;

    // Brings every chevron up to its panel now.
    void Refresh();
    void frame() override { Refresh(); }

    static void describe(platform::Describe<PanelChevrons>& d);
};
