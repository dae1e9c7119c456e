#pragma once
// Touch input, fed by events (a script's touch commands, the window's mouse and fingers) and
// read by components once per frame. Events wait in a queue until the next frame
// begins; then each touch takes at most one event, so a touch that begins and ends between two
// frames is still seen beginning, and ending one frame later. A touch that gets no event in a
// frame is stationary; one that ended or was cancelled is seen once with that phase, then gone.
// Main thread only, like the rest of the scene state.
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/Screen.h"

namespace engine {

class TouchInput final : public platform::Input {
public:
    explicit TouchInput(platform::Log& log) : log_(log) {}

    int touch_count() const override { return static_cast<int>(touches_.size()); }
    platform::Touch touch(int index) const override;

    // Queues an event; position in screen pixels, origin bottom-left, y up.
    void push(const platform::Touch& event) { queue_.push_back(event); }
    // Applies the queued events: called once at the start of every frame.
    void begin_frame();
    // Drops the queued events and cancels every touch from the next frame (a window that lost
    // focus).
    void cancel_all();

    static const char* name(platform::TouchPhase p);
    static std::optional<platform::TouchPhase> phase_named(std::string_view word);

private:
    platform::Touch* find(int id);

    platform::Log& log_;
    std::vector<platform::Touch> touches_;
    std::deque<platform::Touch> queue_;
};

}  // namespace engine
