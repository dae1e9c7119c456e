#pragma once
namespace platform {
class Registry;
}

// Every component type of the app (the runtime has registered the engine's).
void register_all_components(platform::Registry& registry);
