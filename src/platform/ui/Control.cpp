#include "platform/ui/Control.h"

#include "platform/Registry.h"

namespace platform {

void Control::press() {
    if (!interactable) return;
    // Copy: a bound operation may clone or rewire this control.
    auto run = bindings;
    for (const auto& b : run) invoke(b);
}

void Control::describe(Describe<Control>& d) {
    d.name("Control")
        .field<&Control::bindings>("bindings")
        .field<&Control::interactable>("interactable")
        .op<&Control::press>("press");
}

}  // namespace platform
