#pragma once
// Screen orientation, frame rate, the app's end, touch input and keyboard text.
#include <array>
#include <string>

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

// Keys that edit text rather than type it.
enum class EditKey { None, Backspace, Enter };

// One step of a frame's keyboard input: a run of typed text, or an editing key.
struct Keystroke {
    EditKey key = EditKey::None;  // None: `text` was typed
    std::string text;             // UTF-8 as the platform gave it; empty for an editing key
};

class Input {
public:
    virtual ~Input() = default;
    virtual int touch_count() const = 0;
    // The touch at that index in the current frame; a default touch when out of range.
    virtual Touch touch(int index) const = 0;

    // This frame's keyboard input, in the order it came; gone when the next frame begins.
    virtual int keystroke_count() const = 0;
    // The keystroke at that index in the current frame; a default one when out of range.
    virtual Keystroke keystroke(int index) const = 0;

    // A field that takes text asks for the keyboard while it is focused (a phone shows its
    // keyboard then); the desktop delivers typed text only in between.
    virtual void start_text_input() = 0;
    virtual void stop_text_input() = 0;
    virtual bool text_input_active() const = 0;

    // All text typed this frame, joined.
    std::string typed_text() const {
        std::string s;
        for (int i = 0; i < keystroke_count(); ++i)
            if (Keystroke k = keystroke(i); k.key == EditKey::None) s += k.text;
        return s;
    }
    // How many times that editing key was pressed this frame.
    int presses(EditKey key) const {
        int n = 0;
        for (int i = 0; i < keystroke_count(); ++i) n += keystroke(i).key == key ? 1 : 0;
        return n;
    }
};

}  // namespace platform
