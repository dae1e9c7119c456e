#pragma once
// The fetch sequence every remote settings reader runs (the lesson and quiz entries when they
// are created, the ad pacing when its scene starts): subscribe the reader's handler to every
// completed fetch, for as long as its object lives, then ask for a fetch of its own.
#include <functional>
#include <string>

namespace platform {
class Component;
}  // namespace platform

// The fetch carries a user and an app attribute record; the readers send both empty.
void subscribe_and_fetch(platform::Component& reader, std::function<void()> apply_remote);

// The base URL of downloads as the remote settings hold it now: "urlIOS" or "urlAndroid", ""
// when the settings have none.
std::string remote_base_url(const platform::Component& reader, bool isIOS);
