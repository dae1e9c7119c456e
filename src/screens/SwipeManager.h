#pragma once
// One-finger swipes: a release far enough to the right plays "menu-left" on `Anime`, to the left
// "menu-right"; a release close to where the finger began is a tap.
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {
class AnimationController;
}  // namespace platform

class SwipeManager : public platform::Component {
public:
    platform::Vec3 fp;
    platform::Vec3 lp;
    float dragDistance = 0;
    platform::AnimationController* Anime = nullptr;

    // The threshold: 20 % of the screen's width now, kept when the screen turns.
    void started() override;
    // Follows the only touch down; decides when it ends.
    void frame() override;

    static void describe(platform::Describe<SwipeManager>& d);

private:
    void released();
};
