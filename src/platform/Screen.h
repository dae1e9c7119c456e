#pragma once
// Screen orientation, frame rate, the app's end, and touch input.
#include <array>

#include "platform/Geometry.h"

namespace platform {

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Auto-rotation permissions, indexed by the four fixed orientations.
enum class Rotation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    virtual ~Screen() = default;
    virtual Orientation orientation() const = 0;
    virtual void set_orientation(Orientation o) = 0;
    virtual bool autorotate(Rotation r) const = 0;
    virtual void set_autorotate(Rotation r, bool allowed) = 0;

    virtual int target_frame_rate() const = 0;
    virtual void set_target_frame_rate(int fps) = 0;
    virtual void quit() = 0;
    virtual bool quit_requested() const = 0;

    // The screen in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 position;  // screen pixels, origin at the bottom-left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    virtual ~Input() = default;
    virtual int touch_count() const = 0;
    // The touch at that index in the current frame; a default touch when out of range.
    virtual Touch touch(int index) const = 0;
};

}  // namespace platform
