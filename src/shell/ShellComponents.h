#pragma once
namespace platform {
class Registry;
}

// The components of the app shell (start-up, loading overlay and its download card, notice), by name.
void register_shell_components(platform::Registry& registry);
