/*
 * Takes the overlay down once and logs its placement.
 */
#include "engine/AdInterstitial.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

namespace engine {

void AdInterstitial::close() {
    // A second call before the object is gone, such as a double press, neither destroys nor logs
    // again.
    if (object().destroy_pending()) return;
    object().destroy();
    log().info("Ads: test interstitial closed (placement " + placement + ")");
}

void AdInterstitial::describe(platform::Describe<AdInterstitial>& d) {
    d.name("AdInterstitial")
        .state<&AdInterstitial::placement>("placement").op<&AdInterstitial::close>("close");
}

}  // namespace engine
