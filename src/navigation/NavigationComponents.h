#pragma once
namespace platform {
class Registry;
}

// The components of menu panels, orientation and screen switching, by name.
void register_navigation_components(platform::Registry& registry);
