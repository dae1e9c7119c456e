#pragma once
// Frame time as the frame loop sees it.
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous frame.
    virtual float delta_time() const = 0;
    // Seconds since the scene started.
    virtual double time() const = 0;
    virtual std::int64_t frame_count() const = 0;
};

}  // namespace platform
