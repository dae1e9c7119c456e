#pragma once
namespace platform {
class Registry;
}

// The search of every page: its screen, its result rows and the marks on the pages.
void register_search_components(platform::Registry& registry);
