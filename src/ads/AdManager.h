#pragma once
// Ad pacing: the remote settings that switch ads on and set their rate, and the label that
// shows what was applied.
#include <cstdint>

#include "platform/Component.h"

namespace platform {
class TextLabel;
}  // namespace platform

class AdManager : public platform::Component {
public:
    // Ads on, and the rate (1 in adInt); the scene's values until the first fetch completes.
    bool adBool = false;
    std::int32_t adInt = 0;
    // Shows the applied settings: "True 4".
    platform::TextLabel* text = nullptr;

    // Subscribes to the remote settings and asks for a fetch.
    void started() override;
    // Every completed fetch, whatever its outcome: "adBool" (false) and "adInt" (0).
    void ApplyRemote();

    static void describe(platform::Describe<AdManager>& d);
};
