#pragma once
#include <vector>

#include "platform/Binding.h"
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {

// A value between min and max, drawn as a filled bar; listeners run when it changes.
class ProgressSlider : public Component {
public:
    float min = 0;
    float max = 1;
    bool whole_numbers = false;
    std::vector<Binding> listeners;
    Colour fill_colour = rgb(0x1E5BC6);
    Colour track_colour = rgb(0xE2E8F0);

    float value() const { return value_; }
    // Clamps (and rounds, with whole_numbers); runs the listeners when the value changes.
    void set_value(float v);
    void set_value_without_notify(float v);

    static void describe(Describe<ProgressSlider>& d);

private:
    float clamp(float v) const;
    float value_ = 0;
};

}  // namespace platform
