#pragma once
// Turns touches into presses, press feedback and scrolling: a touch that begins on a control
// holds it; one that ends there without having moved far presses it. A touch that moves
// drags the scroll view it began in.
#include <cstdint>
#include <map>

#include "platform/Geometry.h"
#include "platform/Screen.h"

namespace platform {
class Scene;
class Control;
class ScrollView;
}  // namespace platform

namespace engine {

class Renderer;

class InputRouter {
public:
    explicit InputRouter(Renderer& renderer) : renderer_(renderer) {}

    // Reads this frame's touches (screen pixels, origin bottom-left).
    void frame(platform::Scene& scene, const platform::Input& input);
    // A press at a point of the screen (pixels, origin top-left): hit-tested, then pressed.
    // True when it reached a control.
    bool tap(platform::Scene& scene, platform::Vec2 screen);
    // Mouse wheel over a point (pixels, origin top-left), in notches: x positive to the right,
    // y positive away from the user. The scroll view there scrolls as desktop programs do: a
    // turn towards the user moves its content up, bringing what is below into view.
    void wheel(platform::Scene& scene, platform::Vec2 screen, platform::Vec2 notches);

private:
    struct Track {
        platform::Vec2 start, last;  // top-left origin
        platform::Control* control = nullptr;
        platform::ScrollView* scroll = nullptr;
        bool dragging = false;
    };
    platform::ScrollView* scroll_at(platform::Scene& scene, platform::Vec2 screen) const;
    // Lets go of controls and scroll views that left the scene while a finger held them (a
    // press that destroyed its own overlay).
    void drop_gone(const platform::Scene& scene);

    Renderer& renderer_;
    std::map<int, Track> tracks_;
    std::uint64_t removals_seen_ = 0;  // the scene's removals when the tracks were last checked
};

}  // namespace engine
