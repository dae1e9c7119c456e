#pragma once
#include "platform/Component.h"

namespace platform {

// Stacks its active children from the top, with padding and spacing; resizes only the children
// whose own group fits its height, to what that group fits, so a nest of fitting groups settles
// in one frame. With fit_height the group's own height follows its content (scroll view content,
// a list that grows with its rows).
class VerticalLayoutGroup : public Component {
public:
    void frame() override { arrange(); }
    void arrange();
    // The height the group fits: its padding, its active children and the spacing between them.
    // With every_child its inactive children count too (a panel's height once it shows them all).
    float fitted_height(bool every_child = false) const;

    float padding_left = 0;
    float padding_right = 0;
    float padding_top = 0;
    float padding_bottom = 0;
    float spacing = 0;
    bool fit_height = false;

    static void describe(Describe<VerticalLayoutGroup>& d);
};

}  // namespace platform
