#pragma once
// A small practice test screen for tests: the test with its scroll view, target frame, four
// answer buttons (a ring and a letter each, the ring coloured by the test), answer panels, both
// end screens and the controls bound to its paging, start and zoom steps.
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "support/TestRuntime.h"

class PhotoTest;

namespace testing_support {

struct PracticePaper {
    // Pages p00, p01, ... of 1000 x 1500; page p is answered by "ABCD"[p % 4].
    int pages = 6;
    bool in_order = false;
    int nrQues = 3;
    // Extra top-level objects, as scene JSON with a leading ", ".
    std::string extra = {};
};

std::string practice_scene(const PracticePaper& p);

struct PracticeScreen {
    TestRuntime t;
    PhotoTest* test = nullptr;

    // `adjust` changes the runtime's options, as TestRuntime's does.
    explicit PracticeScreen(const PracticePaper& p, const std::function<void(engine::RuntimeOptions&)>& adjust = nullptr);

    // Presses controls by name: "Next", "Prev", "Start", "ZoomIn", "ZoomOut", or "A" to "D".
    // False on a script error.
    bool press(const std::vector<std::string>& names);
    // The page index on view.
    int page();
    // The button of the right answer to the page on view.
    int right_button() { return page() % 4; }
    std::string button(int k);
    platform::Vec2 page_size();
};

}  // namespace testing_support
