#pragma once
namespace platform {
class Registry;
}

// The menu entries that open content packs, by name.
void register_packs_components(platform::Registry& registry);
