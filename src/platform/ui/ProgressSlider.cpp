/*
 * Holds a slider's value within its bounds and tells listeners when it changes. Both setters pass
 * through clamp, and only set_value invokes the bindings.
 */
#include "platform/ui/ProgressSlider.h"

#include <cmath>

#include "platform/Registry.h"

namespace platform {

float ProgressSlider::clamp(float v) const {
    // The bounds may be given in either order; min 10 and max 0 still clamp to 0..10.
    float lo = min < max ? min : max, hi = min < max ? max : min;
    if (!(v >= lo)) v = lo;  // NaN lands on the low end
    if (v > hi) v = hi;
    return whole_numbers ? std::round(v) : v;
}

void ProgressSlider::set_value(float v) {
    v = clamp(v);
    // Compared after clamping, so pushing past an end already reached runs no listeners. The value
    // is stored before they run, so a listener that sets the same value again returns here instead
    // of recursing.
    if (v == value_) return;
    value_ = v;
    // Copy: a listener may change the list.
    auto run = listeners;
    for (const auto& b : run) invoke(b);
}

void ProgressSlider::set_value_without_notify(float v) { value_ = clamp(v); }

void ProgressSlider::describe(Describe<ProgressSlider>& d) {
    d.name("ProgressSlider")
        .field<&ProgressSlider::min>("min")
        .field<&ProgressSlider::max>("max")
        .field<&ProgressSlider::whole_numbers>("whole_numbers")
        .field<&ProgressSlider::value_>("value")
        .field<&ProgressSlider::listeners>("listeners")
        .field<&ProgressSlider::fill_colour>("fill_colour")
        .field<&ProgressSlider::track_colour>("track_colour")
        .op<&ProgressSlider::set_value>("set_value")
        .op<&ProgressSlider::set_value_without_notify>("set_value_without_notify");
}

}  // namespace platform
