#pragma once
// A small exam paper screen for tests: the paper viewer with its scroll view, target frame,
// solution and back controls, zoom controls and the panel controller that Switcher plays.
#include <map>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "support/TestRuntime.h"

class PhotoPytjet;

namespace testing_support {

struct Paper {
    std::vector<std::string> pages{"p00", "p01", "p02", "p03"};
    std::vector<std::string> solutions;
    int math = 1;
    std::vector<int> missing;
    bool viewer = true;    // a PhotoPytjet in the scene
    std::string locale;    // the collation locale; empty: the environment's
    // Extra top-level objects (a list row, track panels), as scene JSON with a leading ", ".
    std::string extra;
};

std::string paper_scene(const Paper& p);

struct PaperScreen {
    TestRuntime t;
    PhotoPytjet* viewer = nullptr;

    // Question pages 1000 x 1500 (taller than the target once fitted), solutions 800 x 400;
    // `sizes` overrides them by name.
    explicit PaperScreen(const Paper& p, std::map<std::string, platform::Vec2> sizes = {});

    // Presses controls by name: "Next", "Prev", "Start", "ZoomIn", "ZoomOut", "Help", "Ex".
    // False on a script error (a hidden control cannot be pressed).
    bool press(const std::vector<std::string>& names);
    bool call(const std::string& line);
    std::string shown();
    bool page_active();
    bool help_shown();
    bool ex_shown();
    platform::Vec2 page_size();
    std::string page_parent();
    std::string panel_state();
};

}  // namespace testing_support
