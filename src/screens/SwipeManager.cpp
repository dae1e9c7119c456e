/*
 * Decides a swipe from two points, where the finger came down and where it last was. The threshold
 * is set once at the start; frame then follows a single touch through its phases and, when it
 * ends, leaves the decision to released. Frames with no touch or with several leave both points as
 * they were.
 */
#include "screens/SwipeManager.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/ui/AnimationController.h"

void SwipeManager::started() {
    const platform::Screen* screen = services().screen;
    // The threshold then stays 0, and any movement at all passes it.
    if (!screen) return;
    // Whole pixels, truncated: 216 on a screen 1080 wide.
    dragDistance = static_cast<float>((screen->width() * 20) / 100);
}

void SwipeManager::frame() {
    const platform::Input* input = services().input;
    if (!input || input->touch_count() != 1) return;
    const platform::Touch t = input->touch(0);
    const platform::Vec3 at{t.position.x, t.position.y, 0};
    switch (t.phase) {
        case platform::TouchPhase::Began:
            fp = at;
            lp = at;
            break;
        case platform::TouchPhase::Moved:
            lp = at;
            break;
        case platform::TouchPhase::Ended:
            lp = at;
            released();
            break;
        case platform::TouchPhase::Stationary:
        case platform::TouchPhase::Cancelled:
            break;
    }
}

void SwipeManager::released() {
    const float dx = lp.x - fp.x, dy = lp.y - fp.y;
    // With a threshold of 216, a release 216 across is still a tap; 300 across and 250 up is a
    // swipe.
    if (!(std::abs(dx) > dragDistance || std::abs(dy) > dragDistance)) return log().info("Tap");
    // A swipe as far up or down as across is not horizontal.
    if (!(std::abs(dx) > std::abs(dy))) return;
    if (!is_set(Anime, "frame", "Anime")) return;
    Anime->play(lp.x > fp.x ? "menu-left" : "menu-right");
}

void SwipeManager::describe(platform::Describe<SwipeManager>& d) {
    d.name("SwipeManager")
        .state<&SwipeManager::fp>("fp")
        .state<&SwipeManager::lp>("lp")
        .state<&SwipeManager::dragDistance>("dragDistance")
        .field<&SwipeManager::Anime>("Anime");
}
