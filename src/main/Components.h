#pragma once
namespace platform {
class Registry;
}

// Every component type of the app and the engine, by name.
void register_all_components(platform::Registry& registry);
