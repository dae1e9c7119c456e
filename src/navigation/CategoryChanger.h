#pragma once
// Shows one category list at a time in the menu's scroll view.
#include <cstdint>
#include <vector>

#include "platform/Component.h"

namespace platform {
class ScrollView;
}  // namespace platform

class CategoryChanger : public platform::Component {
public:
    std::vector<platform::SceneObject*> categories;
    platform::ScrollView* scroll = nullptr;

    // Hides every list, shows list x and makes it what the scroll view scrolls.
    void change(std::int32_t x);

    static void describe(platform::Describe<CategoryChanger>& d);
};
