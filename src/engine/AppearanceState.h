#pragma once
// The appearance the app asks for; the renderer reads it each frame it paints.
#include "platform/Appearance.h"

namespace engine {

class AppearanceState final : public platform::Appearance {
public:
    bool night_reading() const override { return night_; }
    void set_night_reading(bool on) override { night_ = on; }
    bool large_text() const override { return large_text_; }
    void set_large_text(bool on) override { large_text_ = on; }

private:
    bool night_ = false;
    bool large_text_ = false;
};

}  // namespace engine
