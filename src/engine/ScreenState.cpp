/*
 * Each request, permission change or device turn that moves the screen ends in turn_to, which
 * alone writes shape_ and calls the root hook. A fixed request turns the shape whatever the
 * permissions say; under auto-rotation, follow_permissions or device_turned picks a permitted
 * direction. Sizes are worked out from shape_ on each call, so the pixels are stored once, for
 * portrait, and swapped on reading. The setters refuse enum numbers out of range before using them
 * as an index into allowed_.
 */
#include "engine/ScreenState.h"

namespace engine {

using platform::Orientation;
using platform::Rotation;

ScreenState::ScreenState(platform::Log& log) : log_(log) {}

const char* ScreenState::name(Orientation o) {
    switch (o) {
        case Orientation::Portrait: return "portrait";
        case Orientation::PortraitUpsideDown: return "portrait_upside_down";
        case Orientation::LandscapeLeft: return "landscape_left";
        case Orientation::LandscapeRight: return "landscape_right";
        case Orientation::AutoRotation: return "auto_rotation";
    }
    return "?";
}

// Holds only while the four Rotation values carry the same numbers as their Orientation namesakes;
// set_orientation and rotation_named lean on the same match.
const char* ScreenState::name(Rotation r) { return name(static_cast<Orientation>(r)); }

std::optional<Orientation> ScreenState::orientation_named(std::string_view w) {
    for (Orientation o : {Orientation::Portrait, Orientation::PortraitUpsideDown, Orientation::LandscapeLeft,
                          Orientation::LandscapeRight, Orientation::AutoRotation})
        if (w == name(o)) return o;
    return std::nullopt;
}

std::optional<Rotation> ScreenState::rotation_named(std::string_view w) {
    auto o = orientation_named(w);
    // "auto_rotation" names an orientation but no direction, so it fails like an unknown word.
    if (!o || *o == Orientation::AutoRotation) return std::nullopt;
    return static_cast<Rotation>(*o);
}

std::string ScreenState::describe() const {
    std::string s = name(requested_);
    for (Rotation r : {Rotation::Portrait, Rotation::PortraitUpsideDown, Rotation::LandscapeLeft, Rotation::LandscapeRight})
        s += std::string(" ") + name(r) + "=" + (autorotate(r) ? "1" : "0");
    return s;
}

bool ScreenState::landscape() const {
    return shape_ == Rotation::LandscapeLeft || shape_ == Rotation::LandscapeRight;
}

platform::Vec2 ScreenState::root_size() const {
    return landscape() ? platform::Vec2{portrait_root.y, portrait_root.x} : portrait_root;
}

int ScreenState::width() const { return landscape() ? portrait_height_ : portrait_width_; }
int ScreenState::height() const { return landscape() ? portrait_width_ : portrait_height_; }

void ScreenState::turn_to(Rotation r) {
    bool was_landscape = landscape();
    shape_ = r;
    // The hook runs only between portrait and landscape: from LandscapeLeft to LandscapeRight the
    // root stays 1920 x 1080. shape_ is set first because root_size() reads it.
    if (landscape() != was_landscape && root_hook_) root_hook_(root_size());
}

void ScreenState::set_orientation(Orientation o) {
    // A refused number leaves the earlier request and the shape as they were.
    if (static_cast<int>(o) < 0 || static_cast<int>(o) > static_cast<int>(Orientation::AutoRotation)) {
        log_.warning("Screen: unknown orientation " + std::to_string(static_cast<int>(o)) + " ignored");
        return;
    }
    requested_ = o;
    if (o == Orientation::AutoRotation) {
        follow_permissions();
    } else {
        turn_to(static_cast<Rotation>(o));
    }
}

void ScreenState::set_autorotate(Rotation r, bool allowed) {
    if (index(r) < 0 || index(r) > 3) {
        log_.warning("Screen: unknown rotation " + std::to_string(index(r)) + " ignored");
        return;
    }
    allowed_[index(r)] = allowed;
    // Under a fixed request the permission is only stored; it takes effect once auto-rotation is
    // asked for.
    if (requested_ == Orientation::AutoRotation) follow_permissions();
}

void ScreenState::follow_permissions() {
    // The way the device is held wins when it is permitted; else the current direction stays
    // while it is permitted; else the first permitted one, as a device turns away from a
    // locked-out direction. With none permitted nothing turns.
    if (allowed_[index(device_)]) {
        turn_to(device_);
        return;
    }
    if (allowed_[index(shape_)]) return;
    // Lowest index first: with device and shape at 0 and only 2 and 3 allowed, the screen turns to
    // 2.
    for (int i = 0; i < 4; ++i)
        if (allowed_[i]) {
            turn_to(static_cast<Rotation>(i));
            return;
        }
}

void ScreenState::device_turned(Rotation r) {
    if (index(r) < 0 || index(r) > 3) return;
    bool changed = r != device_;
    // Recorded even under a fixed request, so that a later switch to auto-rotation can follow the
    // way the device is held by then.
    device_ = r;
    Rotation before = shape_;
    if (requested_ == Orientation::AutoRotation && allowed_[index(r)]) turn_to(r);
    // A repeated report may still turn the shape above, but it logs nothing.
    if (!changed) return;
    std::string line = std::string("Device turned to ") + name(r) + ": ";
    if (shape_ != r) line += std::string("the screen stays ") + name(shape_) + " (the app does not let it turn there)";
    else if (before != r) line += "the screen turns with it";
    else line += "the screen already faces that way";
    log_.info(line);
}

Rotation ScreenState::turned(Rotation from, int quarters) {
    // The four directions in the order an anticlockwise turn meets them.
    static constexpr Rotation ring[] = {Rotation::Portrait, Rotation::LandscapeLeft, Rotation::PortraitUpsideDown,
                                        Rotation::LandscapeRight};
    int at = 0;
    while (at < 3 && ring[at] != from) ++at;
    // The second modulo brings negative turns back into 0 to 3: from Portrait, -1 gives -1 % 4 =
    // -1, then +4 = 3, LandscapeRight.
    return ring[((at + quarters) % 4 + 4) % 4];
}

void ScreenState::turn_device(int quarters) { device_turned(turned(device_, quarters)); }

void ScreenState::set_portrait_pixels(int width, int height) {
    if (width <= 0 || height <= 0) {
        log_.warning("Screen: ignoring a size of " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    // No hook call here: the root's size depends on the shape, not on the pixels.
    portrait_width_ = width;
    portrait_height_ = height;
}

void ScreenState::set_target_frame_rate(int fps) { frame_rate_ = fps; }

void ScreenState::quit() {
    if (!quit_) log_.info("Screen: quit requested");
    quit_ = true;
}

}  // namespace engine
