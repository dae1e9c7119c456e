#pragma once
// Swaps two scene objects: hides go1 and shows go2. The importers use it to bring a study
// screen forward in place of the menu; controls use it to switch to another category.
#include <cstdint>

#include "platform/Component.h"

class UselessManager : public platform::Component {
public:
    platform::SceneObject* go1 = nullptr;
    platform::SceneObject* go2 = nullptr;

    // Panels closed (guarded), screen upright, go1 swapped for go2, the orientation
    // animations back to their defaults.
    void Button();
    // go1 swapped for go2, category list `changer` shown, panels closed (guarded).
    void ButtonChange(std::int32_t changer);

    static void describe(platform::Describe<UselessManager>& d);

private:
    // Hides go1 and shows go2; false when a field that `operation` needs is not set.
    bool swap(const char* operation);
};
