/*
 * Switches between three panels by turning them all off and then the chosen one on.
 */
#include "screens/photoTestet.h"

#include <string>

#include "platform/Registry.h"
#include "platform/SceneObject.h"

namespace {
constexpr std::int32_t kPanels = 3;
}  // namespace

void photoTestet::set(std::int32_t dega) {
    if (dega < 0 || dega >= kPanels) return;
    // The loop also checks that the three panels exist, so the chosen one can be used below
    // without another test.
    for (std::int32_t k = 0; k < kPanels; ++k) {
        if (static_cast<std::size_t>(k) >= degt.size() || !degt[static_cast<std::size_t>(k)]) {
            not_set("set", "degt[" + std::to_string(k) + "]");
            return;
        }
        degt[static_cast<std::size_t>(k)]->set_active(false);
    }
    degt[static_cast<std::size_t>(dega)]->set_active(true);
}

void photoTestet::describe(platform::Describe<photoTestet>& d) {
    d.name("photoTestet")
        .field<&photoTestet::degt>("degt").op<&photoTestet::set>("set");
}
