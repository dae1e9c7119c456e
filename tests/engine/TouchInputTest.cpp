// Touch input: queued events become visible at the next frame, one event per touch a frame;
// touches without events hold still; ended and cancelled ones are seen once.
#include <gtest/gtest.h>

#include "engine/LogHub.h"
#include "engine/TouchInput.h"

using platform::Touch;
using platform::TouchPhase;

namespace {

std::string seen(const engine::TouchInput& in) {
    std::string s;
    for (int i = 0; i < in.touch_count(); ++i) {
        Touch t = in.touch(i);
        if (!s.empty()) s += " | ";
        s += std::to_string(t.id) + " " + std::to_string(static_cast<int>(t.position.x)) + "," +
             std::to_string(static_cast<int>(t.position.y)) + " " + engine::TouchInput::name(t.phase);
    }
    return s;
}

}  // namespace

TEST(TouchInput, EventsBecomeTouchesFrameByFrame) {
    struct Frame {
        std::vector<Touch> events;  // queued before the frame begins
        const char* expected;
    };
    const Frame frames[] = {
        {{{1, {10, 20}, TouchPhase::Began}, {2, {30, 40}, TouchPhase::Began}}, "1 10,20 began | 2 30,40 began"},
        {{}, "1 10,20 stationary | 2 30,40 stationary"},
        {{{1, {15, 25}, TouchPhase::Moved}, {2, {31, 41}, TouchPhase::Ended}}, "1 15,25 moved | 2 31,41 ended"},
        {{}, "1 15,25 stationary"},
        // Touch 3 begins and ends between two frames: its end waits a frame, so its start is seen.
        {{{3, {5, 5}, TouchPhase::Began}, {3, {6, 6}, TouchPhase::Ended}, {1, {15, 25}, TouchPhase::Cancelled}},
         "1 15,25 cancelled | 3 5,5 began"},
        {{}, "3 6,6 ended"},
        {{}, ""},
        // No beginning seen: a move starts the touch, an end is dropped.
        {{{9, {1, 2}, TouchPhase::Moved}, {8, {3, 4}, TouchPhase::Ended}}, "9 1,2 began"},
        {{{9, {7, 7}, TouchPhase::Began}}, "9 7,7 began"},
    };
    engine::LogHub log;
    log.keep_lines(true);
    engine::TouchInput in(log);
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(n++));
        std::string before = seen(in);
        for (const Touch& e : f.events) in.push(e);
        EXPECT_EQ(seen(in), before);  // nothing changes before the frame begins
        in.begin_frame();
        EXPECT_EQ(seen(in), f.expected);
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"W: Touch: moved for touch 9 that has not begun; taken as began",
                                                     "W: Touch: ended for touch 8 that has not begun; ignored",
                                                     "W: Touch: 9 began again without ending; restarting it"}));
}

TEST(TouchInput, OutOfRangeIndicesAndCancelAll) {
    engine::LogHub log;
    engine::TouchInput in(log);
    in.push({4, {100, 200}, TouchPhase::Began});
    in.begin_frame();
    EXPECT_EQ(in.touch(-1).id, 0);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);  // the default touch
    EXPECT_EQ(in.touch(1).position, (platform::Vec2{0, 0}));

    in.push({4, {120, 200}, TouchPhase::Moved});
    in.push({5, {0, 0}, TouchPhase::Began});
    in.cancel_all();  // focus lost: queued events go, live touches are cancelled
    in.begin_frame();
    EXPECT_EQ(seen(in), "4 100,200 cancelled");
    in.begin_frame();
    EXPECT_EQ(in.touch_count(), 0);
}

TEST(TouchInput, KeystrokesComeInOrderInTheNextFrameWithinTheBounds) {
    using platform::EditKey;
    engine::LogHub log;
    log.keep_lines(true);
    engine::TouchInput in(log);
    in.type("Pit");
    in.type("a");
    in.press_key(EditKey::Backspace);
    in.type("ë");
    in.press_key(EditKey::Enter);
    EXPECT_EQ(in.keystroke_count(), 0);
    in.begin_frame();
    ASSERT_EQ(in.keystroke_count(), 4);
    EXPECT_EQ(in.keystroke(0).text, "Pita");  // characters typed between two frames make one run
    EXPECT_EQ(in.keystroke(1).key, EditKey::Backspace);
    EXPECT_EQ(in.keystroke(2).text, "ë");
    EXPECT_EQ(in.keystroke(3).key, EditKey::Enter);
    EXPECT_EQ(in.keystroke(4).key, EditKey::None);
    EXPECT_EQ(in.typed_text(), "Pitaë");
    EXPECT_EQ(in.presses(EditKey::Enter), 1);
    in.begin_frame();
    EXPECT_EQ(in.keystroke_count(), 0);

    // A frame takes 256 bytes of text, cut where a character begins, and 64 editing keys.
    in.type(std::string(255, 'x'));
    in.type("ë");  // would end past the bound: dropped whole, and all text after it in the frame
    in.type("y");
    for (int i = 0; i < 70; ++i) in.press_key(EditKey::Backspace);
    in.begin_frame();
    EXPECT_EQ(in.typed_text(), std::string(255, 'x'));
    EXPECT_EQ(in.presses(EditKey::Backspace), 64);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"W: Keyboard: typed text past 256 bytes in one frame is dropped",
                                                     "W: Keyboard: editing keys past 64 in one frame are dropped"}));
    in.type("ok");
    in.begin_frame();
    EXPECT_EQ(in.typed_text(), "ok");  // the bound is a frame's
}
