/*
 * Gathers touch and keyboard events that arrive at any moment into a picture that holds still for
 * one frame. Incoming events only fill the waiting side, queue_ and typed_; begin_frame() moves
 * them to touches_ and keystrokes_, which touch() and keystroke() read, so it has to run before a
 * frame reads its input. Touch events that cannot be applied yet stay queued for later frames,
 * while typed input moves over all at once.
 */
#include "engine/TouchInput.h"

#include <algorithm>
#include <string>

namespace engine {

using platform::EditKey;
using platform::Keystroke;
using platform::Touch;
using platform::TouchPhase;

namespace {

bool is_over(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Cancelled; }

}  // namespace

const char* TouchInput::name(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

// Compares against name(), so both directions share one spelling. Case matters, and an unknown
// word gives nullopt.
std::optional<TouchPhase> TouchInput::phase_named(std::string_view w) {
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                         TouchPhase::Cancelled})
        if (w == name(p)) return p;
    return std::nullopt;
}

// An index out of range gives a default Touch rather than reading outside the vector.
Touch TouchInput::touch(int index) const {
    if (index < 0 || index >= touch_count()) return Touch{};
    return touches_[static_cast<std::size_t>(index)];
}

// The pointer goes into touches_, so it holds only until a touch is added or erased.
Touch* TouchInput::find(int id) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

const char* TouchInput::name(EditKey k) {
    switch (k) {
        case EditKey::None: return "none";
        case EditKey::Backspace: return "backspace";
        case EditKey::Enter: return "enter";
    }
    return "?";
}

// None is left out of the search, so "none" gives nullopt: it marks a text run, not a key.
std::optional<EditKey> TouchInput::key_named(std::string_view w) {
    for (EditKey k : {EditKey::Backspace, EditKey::Enter})
        if (w == name(k)) return k;
    return std::nullopt;
}

Keystroke TouchInput::keystroke(int index) const {
    if (index < 0 || index >= keystroke_count()) return Keystroke{};
    return keystrokes_[static_cast<std::size_t>(index)];
}

// typed_bytes_ never passes kMaxTypedBytes, so the subtraction for the room left cannot wrap. Once
// text has been cut, the rest is dropped until the next frame, even a piece that would fit;
// otherwise the kept text would have a hole in it.
void TouchInput::type(std::string_view text) {
    if (text.empty() || text_cut_) return;
    std::size_t room = kMaxTypedBytes - typed_bytes_;
    // With 255 bytes taken, room is 1. For a two-byte character, text[1] is a continuation byte
    // (10xxxxxx), so cut steps back to 0 and nothing of it is kept.
    if (text.size() > room) {
        // Back to the start of the character the bound falls in, so none is kept in part.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut);
        text_cut_ = true;
        log_.warning("Keyboard: typed text past " + std::to_string(kMaxTypedBytes) +
                     " bytes in one frame is dropped");
    }
    if (text.empty()) return;
    typed_bytes_ += text.size();
    // Characters typed one by one between two frames make one run.
    if (!typed_.empty() && typed_.back().key == EditKey::None)
        typed_.back().text.append(text);
    else
        typed_.push_back(Keystroke{EditKey::None, std::string(text)});
}

void TouchInput::press_key(EditKey key) {
    if (key == EditKey::None || keys_cut_) return;
    if (typed_keys_ == kMaxEditKeys) {
        keys_cut_ = true;
        log_.warning("Keyboard: editing keys past " + std::to_string(kMaxEditKeys) + " in one frame are dropped");
        return;
    }
    ++typed_keys_;
    // A key ends the current run: "ab", Backspace, "c" become three entries, which keeps the order
    // they came in.
    typed_.push_back(Keystroke{key, {}});
}

// The listener hears changes only, and the new state is already set when it is called.
void TouchInput::set_text_input(bool active) {
    if (active == text_input_) return;
    text_input_ = active;
    if (text_input_listener_) text_input_listener_(active);
}

void TouchInput::begin_frame() {
    keystrokes_ = std::move(typed_);
    typed_.clear();
    typed_bytes_ = 0;
    typed_keys_ = 0;
    text_cut_ = keys_cut_ = false;

    // Last frame's ended touches go; the others hold still until an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) { return is_over(t.phase); });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    std::vector<int> updated;
    std::deque<Touch> later;
    // Began, Moved and Ended queued together for one id are seen over three frames.
    for (const Touch& e : queue_) {
        // One event per touch a frame; the rest of that touch's events wait, in order.
        if (std::find(updated.begin(), updated.end(), e.id) != updated.end()) {
            later.push_back(e);
            continue;
        }
        Touch* t = find(e.id);
        if (e.phase == TouchPhase::Began) {
            if (t) {
                log_.warning("Touch: " + std::to_string(e.id) + " began again without ending; restarting it");
                *t = e;
            } else {
                touches_.push_back(e);
            }
        } else if (t) {
            t->position = e.position;
            t->phase = e.phase;
        } else {
            // The beginning was never seen (a finger already down when the window got focus):
            // an end is dropped, anything else starts the touch as it is now.
            log_.warning("Touch: " + std::string(name(e.phase)) + " for touch " + std::to_string(e.id) +
                         " that has not begun" + (is_over(e.phase) ? "; ignored" : "; taken as began"));
            // The id is not marked as updated, so a Began queued behind the dropped end still
            // applies in this frame.
            if (is_over(e.phase)) continue;
            touches_.push_back(Touch{e.id, e.position, TouchPhase::Began});
        }
        updated.push_back(e.id);
    }
    queue_ = std::move(later);
}

void TouchInput::cancel_all() {
    queue_.clear();
    // Touches already over are skipped: begin_frame() erases them before it reads the queue, so a
    // cancel would find no touch.
    for (const Touch& t : touches_)
        if (!is_over(t.phase)) queue_.push_back(Touch{t.id, t.position, TouchPhase::Cancelled});
}

}  // namespace engine
