#include "engine/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/Runtime.h"
#include "engine/SdlMemory.h"
#include "engine/ViewCommands.h"

namespace engine {

using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;

namespace {

constexpr int kMouseFinger = 0;
constexpr int kMirrorFinger = 1;

// The device's direction from the display's: turned anticlockwise, its right side is up.
std::optional<platform::Rotation> device_rotation(SDL_DisplayOrientation o) {
    switch (o) {
        case SDL_ORIENTATION_PORTRAIT: return platform::Rotation::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return platform::Rotation::PortraitUpsideDown;
        case SDL_ORIENTATION_LANDSCAPE: return platform::Rotation::LandscapeLeft;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return platform::Rotation::LandscapeRight;
        default: return std::nullopt;
    }
}
// Real fingers get ids past the simulated ones.
constexpr int kFingerBase = 16;

// Converts window points to screen pixels (origin bottom-left), for high-density displays
// whose drawable is larger than the window.
struct PointMap {
    float sx = 1, sy = 1;
    int pixel_height = 0;
    Vec2 to_screen(float x, float y) const { return {x * sx, static_cast<float>(pixel_height) - y * sy}; }
};

PointMap point_map(SDL_Window* w, SDL_Renderer* r) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GetRendererOutputSize(r, &pw, &ph);
    return {static_cast<float>(pw) / std::max(ww, 1), static_cast<float>(ph) / std::max(wh, 1), ph};
}

class WindowLoop {
public:
    WindowLoop(Runtime& runtime, View& view) : runtime_(runtime), view_(view) {}

    void handle(const SDL_Event& e, SDL_Window* window, SDL_Renderer* sdl) {
        TouchInput& touches = runtime_.touch_input();
        PointMap map = point_map(window, sdl);
        switch (e.type) {
            case SDL_QUIT: runtime_.screen_state().quit(); break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) runtime_.screen_state().quit();
                // Editing keys reach a field only while one takes text; Backspace repeats when held.
                if (touches.text_input_active()) {
                    if (e.key.keysym.sym == SDLK_BACKSPACE) touches.press_key(platform::EditKey::Backspace);
                    if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && !e.key.repeat)
                        touches.press_key(platform::EditKey::Enter);
                }
                // F2 turns the device anticlockwise, F3 clockwise; held keys do not repeat.
                if (e.key.keysym.sym == SDLK_F2 && !e.key.repeat) runtime_.screen_state().turn_device(1);
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) runtime_.screen_state().turn_device(-1);
                break;
            case SDL_TEXTINPUT:
                if (touches.text_input_active()) touches.type(e.text.text);
                break;
            case SDL_DISPLAYEVENT:
                // A phone's sensor: the same path as F2 and F3.
                if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION)
                    if (auto r = device_rotation(static_cast<SDL_DisplayOrientation>(e.display.data1)))
                        runtime_.screen_state().device_turned(*r);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouse_down_ = true;
                mirrored_ = (SDL_GetModState() & KMOD_CTRL) != 0;
                push_mouse(map, e.button.x, e.button.y, TouchPhase::Began);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
                push_mouse(map, e.motion.x, e.motion.y, TouchPhase::Moved);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
                push_mouse(map, e.button.x, e.button.y, TouchPhase::Ended);
                mouse_down_ = mirrored_ = false;
                break;
            case SDL_MOUSEWHEEL:
                if (runtime_.has_scene())
                    route_wheel(view_, runtime_.scene(), e.wheel, map.sx, map.sy);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
                int pw = 0, ph = 0;
                SDL_GetRendererOutputSize(sdl, &pw, &ph);
                int id = kFingerBase + static_cast<int>(e.tfinger.fingerId % 1024);
                touches.push(Touch{id, {e.tfinger.x * pw, ph - e.tfinger.y * ph}, phase});
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    touches.cancel_all();
                    mouse_down_ = mirrored_ = false;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int pw = 0, ph = 0;
                    SDL_GetRendererOutputSize(sdl, &pw, &ph);
                    ScreenState& screen = runtime_.screen_state();
                    if (screen.landscape()) std::swap(pw, ph);
                    screen.set_portrait_pixels(pw, ph);
                }
                break;
            default: break;
        }
    }

    // The screen's shape changed (the app asked, or the device turned): the window follows.
    void follow_shape(SDL_Window* window) {
        bool landscape = runtime_.screen_state().landscape();
        if (landscape == landscape_) return;
        landscape_ = landscape;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_SetWindowSize(window, h, w);
    }

    void set_landscape(bool l) { landscape_ = l; }

private:
    void push_mouse(const PointMap& map, int x, int y, TouchPhase phase) {
        TouchInput& touches = runtime_.touch_input();
        Vec2 p = map.to_screen(static_cast<float>(x), static_cast<float>(y));
        touches.push(Touch{kMouseFinger, p, phase});
        if (!mirrored_) return;
        // The second finger sits opposite the pointer across the window's centre.
        float cx = view_.renderer().width() / 2.0f, cy = view_.renderer().height() / 2.0f;
        touches.push(Touch{kMirrorFinger, {2 * cx - p.x, 2 * cy - p.y}, phase});
    }

    Runtime& runtime_;
    View& view_;
    bool mouse_down_ = false, mirrored_ = false, landscape_ = false;
};

}  // namespace

void route_wheel(View& view, platform::Scene& scene, const SDL_MouseWheelEvent& wheel, float scale_x, float scale_y) {
    // The sign SDL delivers is the one the desktop asks for: where the user chose natural
    // scrolling, the values arrive already turned and the event is marked flipped. That mark only
    // tells which way the fingers went; undoing it would scroll against the user's own setting.
#if SDL_VERSION_ATLEAST(2, 0, 18)
    Vec2 notches{wheel.preciseX, wheel.preciseY};
#else
    Vec2 notches{static_cast<float>(wheel.x), static_cast<float>(wheel.y)};
#endif
#if SDL_VERSION_ATLEAST(2, 26, 0)
    int x = wheel.mouseX, y = wheel.mouseY;
#else
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
#endif
    view.input().wheel(scene, {x * scale_x, y * scale_y}, notches);
}

bool display_available() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int run_window(Runtime& runtime, View& view, const WindowOptions& options, std::string& error,
               const std::function<int()>& first) {
    use_large_pages_for_sdl();
    // Touch screens send finger events; their copies as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display: ") + SDL_GetError();
        return 1;
    }
    ScreenState& screen = runtime.screen_state();
    // A phone-shaped window that fits the display.
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    int h = std::max(480, static_cast<int>(usable.h * options.display_share));
    int w = h * 1080 / 1920;
    if (screen.landscape()) std::swap(w, h);
    auto renderer = Renderer::windowed(options.title, w, h, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, runtime.log(), error);
    if (!renderer) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    {
        int pw = renderer->width(), ph = renderer->height();
        if (screen.landscape()) std::swap(pw, ph);
        screen.set_portrait_pixels(pw, ph);
    }
    SDL_Window* window = renderer->window();
    SDL_Renderer* sdl = renderer->sdl_renderer();
    view.adopt_window(std::move(renderer));

    // SDL starts text input with the video system on a desktop; here it runs only while a field
    // is focused, so the system's keyboard and input method stay out of the way otherwise.
    TouchInput& input = runtime.touch_input();
    if (input.text_input_active())
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    input.on_text_input([](bool active) {
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    struct Unhook {
        TouchInput& input;
        ~Unhook() { input.on_text_input({}); }
    } unhook{input};

    WindowLoop loop(runtime, view);
    loop.set_landscape(screen.landscape());
    runtime.log().info("Window open: Escape ends, F2 and F3 turn the device left and right, Ctrl+drag adds a second finger");
    if (first) {
        if (int code = first(); code != 0) {
            view.adopt_window(nullptr);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return code;
        }
    }
    while (!screen.quit_requested()) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) loop.handle(e, window, sdl);
        if (screen.quit_requested()) break;
        runtime.frame();
        loop.follow_shape(window);
        view.draw(false);
        // Keep to the frame rate the app asks for, even where the display has no vertical sync.
        double spent_ms = (SDL_GetPerformanceCounter() - start) * 1000.0 / SDL_GetPerformanceFrequency();
        double budget_ms = 1000.0 / screen.effective_frame_rate();
        if (spent_ms < budget_ms) SDL_Delay(static_cast<Uint32>(budget_ms - spent_ms));
    }
    view.adopt_window(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}

}  // namespace engine
