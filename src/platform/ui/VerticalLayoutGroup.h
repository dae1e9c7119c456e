#pragma once
#include "platform/Component.h"

namespace platform {

// Stacks its active children from the top, with padding and spacing; never resizes them.
// With fit_height the group's own height follows its content (for scroll view content).
class VerticalLayoutGroup : public Component {
public:
    void frame() override { arrange(); }
    void arrange();

    float padding_left = 0;
    float padding_right = 0;
    float padding_top = 0;
    float padding_bottom = 0;
    float spacing = 0;
    bool fit_height = false;

    static void describe(Describe<VerticalLayoutGroup>& d);
};

}  // namespace platform
