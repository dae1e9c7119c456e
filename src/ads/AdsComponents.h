#pragma once
namespace platform {
class Registry;
}

// The components of ad pacing, by name.
void register_ads_components(platform::Registry& registry);
