#pragma once
#include <cstdint>

#include "platform/Clock.h"

namespace engine {

// Frame time. Headless runs advance a fixed 1/60 s a frame.
class FrameClock final : public platform::Clock {
public:
    float delta_time() const override { return delta_; }
    double time() const override { return time_; }
    std::int64_t frame_count() const override { return frames_; }
    void advance(float delta) {
        delta_ = delta;
        time_ += delta;
        ++frames_;
    }

private:
    float delta_ = 1.0f / 60;
    double time_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace engine
