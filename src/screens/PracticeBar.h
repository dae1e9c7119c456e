#pragma once
// The practice screen's place in the test: "Pyetja 3 / 20" between the paging controls and a bar
// filled to the same share. Read from the test on every frame, so it follows a start, paging,
// the end and leaving alike, whoever caused them.
#include <cstdint>
#include <string>

#include "platform/Component.h"

class PracticeBar : public platform::Component {
public:
    // The scene object of the practice test.
    platform::SceneObject* Test = nullptr;
    // The counter's text label.
    platform::SceneObject* Counter = nullptr;
    // The progress bar's image view, filled from the left to the share of the test reached.
    platform::SceneObject* Progress = nullptr;

    // Brings the counter and the bar up to the test now.
    void Refresh();
    void frame() override { Refresh(); }

    // The counter's text at position `i` of `positions`: questions in a drawn test, pages in an
    // in-order one; empty before a test has positions.
    static std::string counter_text(bool in_order, std::int32_t i, std::int32_t positions);
    // The bar's fill at position `i` of `positions`: the share of positions reached, 0 without any.
    static float progress(std::int32_t i, std::int32_t positions);

    static void describe(platform::Describe<PracticeBar>& d);
};
