#pragma once
// A study screen taken "Si në provim": the paper's time on a clock that never stops. `Start`
// sets the item's deadline in the progress store (or goes on with one that runs), the countdown
// ("Koha e mbetur 2:29:59") is written every frame, and at 0 the "Koha mbaroi" card shows; a
// drawn practice test then keeps its score so far. The deadline lives in the store, so the item
// opened again, in this run or a later one, goes on with the same clock. Leaving ends it, and
// so does the run's own end (the practice test's end screen, which keeps its score itself).
// The item is the one the screen's StudyProgress was opened for.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

class MockExam : public platform::Component {
public:
    // The countdown's object, shown while the clock runs, with its text label (or a child's).
    platform::SceneObject* Countdown = nullptr;
    // The "Si në provim" control, hidden while the clock runs; optional.
    platform::SceneObject* Offer = nullptr;
    // The "Koha mbaroi" card.
    platform::SceneObject* TimeUp = nullptr;
    // On the card, the score kept at the end of the time (a practice test's); optional.
    platform::SceneObject* Result = nullptr;
    // The run's own end: once it shows, the clock is over.
    platform::SceneObject* Ended = nullptr;
    // The time of the items that have their own, from the papers' authoring data: "item=minutes"
    // each ("mat-2021-qershor=150"); any other item has `Minutes`.
    std::vector<std::string> Times;
    // The time of the items without one of their own.
    std::int32_t Minutes = default_minutes;

    static constexpr std::int32_t default_minutes = 150;

    void Start();
    // The student leaves the screen: the timed run is over.
    void Leave();
    void frame() override;

    // "Koha e mbetur 2:29:59": whole seconds left, counted up (0:00:00 only when none are).
    static std::string countdown_text(double seconds_left);
    // "7 përgjigje të sakta nga 20".
    static std::string result_text(std::int32_t right, std::int32_t total);
    // The minutes `item` is given: its entry in `times`, else `minutes` (else the default).
    static std::int32_t minutes_for(const std::vector<std::string>& times, const std::string& item, std::int32_t minutes);

    static void describe(platform::Describe<MockExam>& d);

private:
    std::string item() const;
    double now() const;
    // Brings the controls to the clock: running (deadline_ > 0) or not.
    void show_running(bool running);
    void time_up();
    void end();
    void set_label(platform::SceneObject* o, const std::string& text);

    std::int64_t deadline_ = 0;
    std::string item_;  // the item the clock on view is for
    std::string shown_;  // the countdown's text as last written
    bool ended_ = false;
    std::int64_t last_frame_ = -2;
};
