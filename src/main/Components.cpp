#include "main/Components.h"

#include "engine/Runtime.h"

void register_all_components(platform::Registry& registry) {
    engine::register_components(registry);
    // The app's subsystems add theirs here as they land.
}
