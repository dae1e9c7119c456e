#pragma once
// Touch input, fed by events (a script's touch commands, the window's mouse and fingers) and
// read by components once per frame. Events wait in a queue until the next frame
// begins; then each touch takes at most one event, so a touch that begins and ends between two
// frames is still seen beginning, and ending one frame later. A touch that gets no event in a
// frame is stationary; one that ended or was cancelled is seen once with that phase, then gone.
// Keyboard input goes the same way: typed text and editing keys wait until the next frame
// begins, are seen in that frame in the order they came, and are gone in the one after.
// Main thread only, like the rest of the scene state.
#include <cstddef>
#include <deque>
#include <functional>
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

    int keystroke_count() const override { return static_cast<int>(keystrokes_.size()); }
    platform::Keystroke keystroke(int index) const override;
    void start_text_input() override { set_text_input(true); }
    void stop_text_input() override { set_text_input(false); }
    bool text_input_active() const override { return text_input_; }

    // What one frame takes from the keyboard; past it, input is dropped with one warning a
    // frame. Text is cut where a character begins, never inside one.
    static constexpr std::size_t kMaxTypedBytes = 256;
    static constexpr int kMaxEditKeys = 64;
    // Queues typed text (UTF-8, as the platform gave it) or an editing key for the next frame.
    void type(std::string_view text);
    void press_key(platform::EditKey key);
    // Told each time text input starts or stops, to pass it on to the system; empty for none.
    void on_text_input(std::function<void(bool)> listener) { text_input_listener_ = std::move(listener); }

    static const char* name(platform::TouchPhase p);
    static std::optional<platform::TouchPhase> phase_named(std::string_view word);
    static const char* name(platform::EditKey k);
    static std::optional<platform::EditKey> key_named(std::string_view word);

private:
    platform::Touch* find(int id);
    void set_text_input(bool active);

    platform::Log& log_;
    std::vector<platform::Touch> touches_;
    std::deque<platform::Touch> queue_;

    std::vector<platform::Keystroke> keystrokes_, typed_;  // this frame's; those for the next
    std::size_t typed_bytes_ = 0;
    int typed_keys_ = 0;
    bool text_cut_ = false, keys_cut_ = false;
    bool text_input_ = false;
    std::function<void(bool)> text_input_listener_;
};

}  // namespace engine
