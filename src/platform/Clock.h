#pragma once
// Frame time as the frame loop sees it, and the wall clock.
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
    // Seconds since 1970, UTC: time that goes on while the app is closed, for what must last
    // across runs (a timed exam's deadline).
    virtual double wall_time() const = 0;
};

}  // namespace platform
