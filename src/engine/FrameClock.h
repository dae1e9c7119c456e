#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/Clock.h"

namespace engine {

// Frame time. Headless runs advance a fixed 1/60 s a frame. The wall clock is the system's,
// or a start given to the run and the frame time since: then what a run shows of it is the same
// on every run, and a test moves it on between runs without waiting.
class FrameClock final : public platform::Clock {
public:
    float delta_time() const override { return delta_; }
    double time() const override { return time_; }
    std::int64_t frame_count() const override { return frames_; }
    double wall_time() const override {
        if (wall_start_) return static_cast<double>(*wall_start_) + time_;
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    // The wall clock's reading at frame time 0 (seconds since 1970); it then goes with the frames.
    void set_wall_start(std::int64_t seconds) { wall_start_ = seconds; }
    void advance(float delta) {
        delta_ = delta;
        time_ += delta;
        ++frames_;
    }

private:
    float delta_ = 1.0f / 60;
    double time_ = 0;
    std::int64_t frames_ = 0;
    std::optional<std::int64_t> wall_start_;
};

}  // namespace engine
