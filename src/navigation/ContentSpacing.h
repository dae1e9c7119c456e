#pragma once
// The margins of the lesson viewer's and the quiz screen's page layouts, one set per
// orientation: the padding of the layout group that holds the page image, and the margin the
// screen takes off its scroll view's width when it next fits the page.
#include <cstdint>

#include "platform/Component.h"

namespace platform {
class VerticalLayoutGroup;
}  // namespace platform

class ContentSpacing : public platform::Component {
public:
    platform::VerticalLayoutGroup* photo_content = nullptr;
    platform::VerticalLayoutGroup* quiz_content = nullptr;

    // Lesson viewer upright: padding 0, 0, 60, 40; margin 10.
    void photo_portrait();
    // Lesson viewer sideways: padding 0, 80, 60, 80; margin 80.
    void photo_landscape();
    // Quiz screen upright: padding 0, 0, 40, 40; margin 10.
    void quiz_portrait();
    // Quiz screen sideways: padding 0, 80, 60, 80; margin 80.
    void quiz_landscape();

    static void describe(platform::Describe<ContentSpacing>& d);

private:
    struct Layout {
        float left, right, top, bottom;
        std::int32_t pixels;
    };
    // Pads `group` (false, after logging, when it is not set), left to bottom.
    bool pad(platform::VerticalLayoutGroup* group, const char* operation, const char* field, const Layout& l);
    void lesson(const char* operation, const Layout& l);
    void quiz(const char* operation, const Layout& l);
};
