#pragma once
// How the interface is painted for the student's eyes: night reading (a dark interface, pages
// dimmed, never inverted) and a larger text size. The engine applies both when it paints, so
// the scene's own colours and font sizes stay as they are set.
namespace platform {

class Appearance {
public:
    virtual ~Appearance() = default;
    virtual bool night_reading() const = 0;
    virtual void set_night_reading(bool on) = 0;
    virtual bool large_text() const = 0;
    virtual void set_large_text(bool on) = 0;
};

}  // namespace platform
