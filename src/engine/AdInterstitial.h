#pragma once
// The full-screen test interstitial the local ad service puts over the scene; its close control
// calls `close`, which takes the overlay down at the end of the frame.
#include <string>

#include "platform/Component.h"

namespace platform {
}

namespace engine {

class AdInterstitial : public platform::Component {
public:
    std::string placement;

    void close();

    static void describe(platform::Describe<AdInterstitial>& d);
};

}  // namespace engine
