#pragma once
namespace platform {
class Registry;
}

// The study screens' components, by name.
void register_screens_components(platform::Registry& registry);
