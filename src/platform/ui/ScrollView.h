#pragma once
#include "platform/Component.h"

namespace platform {

template <class T>
class Describe;
class LayoutRect;

// Clips `content` to `viewport` and moves it by drag and wheel, within bounds.
class ScrollView : public Component {
public:
    LayoutRect* content = nullptr;
    LayoutRect* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;

    void set_content(LayoutRect* c) { content = c; }

    static void describe(Describe<ScrollView>& d);
};

}  // namespace platform
