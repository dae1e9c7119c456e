#include "main/Components.h"

#include "ads/AdsComponents.h"
#include "navigation/NavigationComponents.h"
#include "packs/PacksComponents.h"
#include "screens/ScreensComponents.h"
#include "search/SearchComponents.h"
#include "shell/ShellComponents.h"

void register_all_components(platform::Registry& registry) {
    // The engine's own types are the runtime's, registered when it is made.
    register_navigation_components(registry);
    register_screens_components(registry);
    register_shell_components(registry);
    register_packs_components(registry);
    register_ads_components(registry);
    register_search_components(registry);
}
