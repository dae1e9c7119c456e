#pragma once
#include <vector>

#include "platform/Binding.h"
#include "platform/Component.h"

namespace platform {

// Something to press: runs its bindings in order.
class Control : public Component {
public:
    std::vector<Binding> bindings;
    bool interactable = true;

    void press();

    static void describe(Describe<Control>& d);
};

}  // namespace platform
