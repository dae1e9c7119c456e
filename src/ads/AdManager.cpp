#include "ads/AdManager.h"

#include <string>

#include "platform/Ads.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/RemoteSettings.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/ui/TextLabel.h"
#include "shell/RemoteSettingsReader.h"

namespace {

// The persistent count of chances over all runs of the app.
constexpr const char* kCounter = "ad";
// Chances counted before the first one that may show an ad on a new install.
constexpr std::int32_t kHeldBack = 10;

}  // namespace

void AdManager::started() {
    subscribe_and_fetch(*this, [this] { ApplyRemote(); });
    services().ads->initialise(adid, true);
    if (dev) services().settings->set(kCounter, 0);
}

void AdManager::ApplyRemote() {
    const platform::RemoteSettings& remote = *services().remote;
    adBool = remote.flag("adBool", false);
    adInt = remote.integer("adInt", 0);
    if (!is_set(text, "ApplyRemote", "text")) return;
    text->set_text((adBool ? "True " : "False ") + std::to_string(adInt));
}

void AdManager::Adshower() {
    if (!adBool) return;
    platform::Ads& ads = *services().ads;
    if (!ads.is_ready(videoad)) return;
    platform::SettingsStore& store = *services().settings;

    // Each test runs only when the ones before it passed.
    auto content = ads.content(videoad);
    bool show = content && ads.is_showable_ad(*content);
    if (show) {
        if (adInt < 0) {
            log().warning("AdManager.Adshower: adInt is " + std::to_string(adInt) + "; ads are off for the draw");
            show = false;
        } else {
            // 0 and 1 always draw 0; no number is taken from the generator for them.
            if (adInt > 1 && !draw_) draw_ = random().clock_seeded();
            show = (adInt <= 1 ? 0 : draw_->range(0, adInt)) == 0;
        }
    }
    show = show && store.get(kCounter) > kHeldBack && cAd > 0;
    if (show) ads.show(*content);

    store.set(kCounter, store.get(kCounter) + 1);
    ++cAd;
    log().info("CAd: " + std::to_string(cAd));
    log().info("AD:" + std::to_string(store.get(kCounter)));
}

void AdManager::describe(platform::Describe<AdManager>& d) {
    d.name("AdManager")
        .state<&AdManager::adid>("adid")
        .state<&AdManager::videoad>("videoad")
        .field<&AdManager::adBool>("adBool")
        .field<&AdManager::adInt>("adInt")
        .state<&AdManager::cAd>("cAd")
        .field<&AdManager::dev>("dev")
        .field<&AdManager::text>("text")
        .op<&AdManager::Adshower>("Adshower");
}
