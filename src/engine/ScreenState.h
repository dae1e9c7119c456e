#pragma once
// The screen: the orientation the app asks for, the four auto-rotation permissions, the target
// frame rate, the quit flag and the size in pixels. Three directions are kept apart: the one the
// app asks for, the device's own (which way the student holds it) and the screen's shape (which
// way up the interface is drawn). Under auto-rotation the shape follows the device among the
// permitted directions, and a new shape changes the interface root's size at once through a
// hook the runtime wires to its scene.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/Log.h"
#include "platform/Screen.h"

namespace engine {

class ScreenState final : public platform::Screen {
public:
    // Reference size of the interface root in portrait; landscape swaps it.
    static constexpr platform::Vec2 portrait_root{1080, 1920};

    explicit ScreenState(platform::Log& log);

    platform::Orientation orientation() const override { return requested_; }
    void set_orientation(platform::Orientation o) override;
    bool autorotate(platform::Rotation r) const override { return allowed_[index(r)]; }
    void set_autorotate(platform::Rotation r, bool allowed) override;

    int target_frame_rate() const override { return frame_rate_; }
    void set_target_frame_rate(int fps) override;
    void quit() override;
    bool quit_requested() const override { return quit_; }

    int width() const override;
    int height() const override;

    // Engine side.
    // The direction the screen faces now; never AutoRotation.
    platform::Rotation shape() const { return shape_; }
    bool landscape() const;
    // The interface root's size for the current shape.
    platform::Vec2 root_size() const;
    // Told the root size whenever the shape changes.
    void on_root_size(std::function<void(platform::Vec2)> hook) { root_hook_ = std::move(hook); }
    // The way the device is held; upright until it is turned.
    platform::Rotation device() const { return device_; }
    // The device was turned (the rotation sensor, the window's keys, a script). Under
    // auto-rotation the screen follows when that direction is permitted. A change of the
    // device's direction logs one line saying whether the screen followed.
    void device_turned(platform::Rotation r);
    // Turns the device a quarter turn at a time, anticlockwise for positive `quarters` (from
    // upright: landscape_left, portrait_upside_down, landscape_right, upright again), clockwise
    // for negative ones.
    void turn_device(int quarters);
    // The direction a device held `from` faces after `quarters` anticlockwise quarter turns.
    static platform::Rotation turned(platform::Rotation from, int quarters);
    // The display's size in pixels when upright, e.g. a window's size.
    void set_portrait_pixels(int width, int height);
    // The frame rate used when the app asks for none (0 or less).
    static constexpr int default_frame_rate = 60;
    int effective_frame_rate() const { return frame_rate_ > 0 ? frame_rate_ : default_frame_rate; }

    static const char* name(platform::Orientation o);
    static const char* name(platform::Rotation r);
    static std::optional<platform::Orientation> orientation_named(std::string_view word);
    // One of the four fixed directions by name.
    static std::optional<platform::Rotation> rotation_named(std::string_view word);
    // "portrait portrait=1 portrait_upside_down=0 landscape_left=1 landscape_right=1"
    std::string describe() const;

private:
    static int index(platform::Rotation r) { return static_cast<int>(r); }
    void turn_to(platform::Rotation r);
    // Under auto-rotation: to the device's direction when it is permitted, else away from a
    // direction that is no longer permitted.
    void follow_permissions();

    platform::Log& log_;
    platform::Orientation requested_ = platform::Orientation::Portrait;
    platform::Rotation shape_ = platform::Rotation::Portrait;
    platform::Rotation device_ = platform::Rotation::Portrait;
    // Start settings: upright and locked there, as `Portrait()` of the orientation control leaves
    // them. Landscape must not count as allowed while the screen is upright: the app takes that
    // permission as its sign of being in landscape.
    std::array<bool, 4> allowed_{true, false, false, false};
    int frame_rate_ = 0;
    bool quit_ = false;
    int portrait_width_ = 1080, portrait_height_ = 1920;
    std::function<void(platform::Vec2)> root_hook_;
};

}  // namespace engine
