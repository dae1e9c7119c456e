#pragma once
// Shows one of the paper screen's three track panels and hides the other two.
#include <cstdint>
#include <vector>

#include "platform/Component.h"

class photoTestet : public platform::Component {
public:
    std::vector<platform::SceneObject*> degt;

    // Panel `dega` (0, 1 or 2) alone active; any other number changes nothing.
    void set(std::int32_t dega);

    static void describe(platform::Describe<photoTestet>& d);
};
