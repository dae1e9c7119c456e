#pragma once
// The app in a desktop window: SDL events become touches, the scene runs at the screen's frame
// rate, and the window keeps the shape of the screen (portrait or landscape).
//
// On the desktop the mouse is one finger. Holding Ctrl while pressing adds a second finger
// mirrored through the window's centre, so dragging away from the centre spreads two fingers
// (pinch zoom in) and towards it closes them. F2 turns the device a quarter turn anticlockwise
// and F3 clockwise, through its four directions, as a rotation sensor would report it; the screen
// follows where the app permits. The wheel scrolls the scroll view under the pointer as desktop
// programs do, following the system's choice of natural scrolling. While a text field is focused
// the keyboard types into it (Backspace erases, Enter submits). Escape or closing the window
// ends the app.
#include <functional>
#include <string>

struct SDL_MouseWheelEvent;

namespace platform {
class Scene;
}

namespace engine {

class Runtime;
class View;

struct WindowOptions {
    std::string title = "provim";
    // The window's height as a share of the display's usable height.
    float display_share = 0.88f;
};

// True when a display can be reached (DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();

// A mouse wheel event as SDL reports it, on the scroll view under the pointer; `scale_x` and
// `scale_y` turn window points into screen pixels (a high-density display).
void route_wheel(View& view, platform::Scene& scene, const SDL_MouseWheelEvent& wheel, float scale_x, float scale_y);

// Opens the window and runs until the app ends; returns the exit code. Errors go to `error`.
// `first` runs once the window is open (a script, say); a non-zero result ends the app with it.
int run_window(Runtime& runtime, View& view, const WindowOptions& options, std::string& error,
               const std::function<int()>& first = {});

}  // namespace engine
