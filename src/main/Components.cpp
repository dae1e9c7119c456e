#include "main/Components.h"

#include "ads/AdsComponents.h"
#include "engine/Runtime.h"
#include "navigation/NavigationComponents.h"
#include "packs/PacksComponents.h"
#include "screens/ScreensComponents.h"
#include "shell/ShellComponents.h"

void register_all_components(platform::Registry& registry) {
    engine::register_components(registry);
    // The app's subsystems add theirs here as they land.
    register_navigation_components(registry);
    register_screens_components(registry);
    register_shell_components(registry);
    register_packs_components(registry);
    register_ads_components(registry);
}
