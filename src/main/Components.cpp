#include "main/Components.h"

#include "engine/Runtime.h"
#include "navigation/NavigationComponents.h"
#include "screens/ScreensComponents.h"

void register_all_components(platform::Registry& registry) {
    engine::register_components(registry);
    // The app's subsystems add theirs here as they land.
    register_navigation_components(registry);
    register_screens_components(registry);
}
