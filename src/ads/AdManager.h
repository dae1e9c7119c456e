#pragma once
// Ad pacing: the remote settings that switch ads on and set their rate, the label that shows
// what was applied, and the decision at each chance the scene offers.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Random.h"

namespace platform {
class TextLabel;
}  // namespace platform

class AdManager : public platform::Component {
private:
    // The app at the advertising service, and its interstitial placement.
    std::string adid = "4101766";
    std::string videoad = "video";

public:
    // Ads on, and the rate (1 in adInt); the scene's values until the first fetch completes.
    bool adBool = false;
    std::int32_t adInt = 0;

private:
    // Chances counted since the scene was loaded; the first one never shows an ad.
    std::int32_t cAd = 0;
    // The draw's own generator, made at the first draw: ads never change the pages a quiz
    // draws from the shared generator.
    std::unique_ptr<platform::RandomGenerator> draw_;

public:
    // Resets the persistent counter "ad" at every start.
    bool dev = false;
    // Shows the applied settings: "True 4".
    platform::TextLabel* text = nullptr;

    // Subscribes to the remote settings, asks for a fetch, initialises the ad service in test
    // mode, and with `dev` on sets "ad" to 0.
    void started() override;
    // Every completed fetch, whatever its outcome: "adBool" (false) and "adInt" (0).
    void ApplyRemote();
    // One chance to show an interstitial; the scene's controls and animation events call it.
    void Adshower();

    static void describe(platform::Describe<AdManager>& d);
};
