#include "engine/LocalAds.h"

#include "engine/AdInterstitial.h"
#include "platform/Binding.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"

namespace engine {

using platform::Vec2;

namespace {

platform::LayoutRect& stretch(platform::SceneObject& o, Vec2 min, Vec2 max) {
    auto& r = o.add<platform::LayoutRect>();
    r.anchor_min = min;
    r.anchor_max = max;
    r.pivot = {0.5f, 0.5f};
    r.size_delta = {0, 0};
    return r;
}

platform::TextLabel& label(platform::SceneObject& o, std::string text, float size, platform::Colour colour) {
    auto& t = o.add<platform::TextLabel>();
    t.text = std::move(text);
    t.font_size = size;
    t.colour = colour;
    t.align = platform::TextAlign::Center;
    t.wrap = false;
    return t;
}

}  // namespace

void LocalAds::initialise(const std::string& game_id, bool test_mode) {
    if (initialised_) return;
    initialised_ = true;
    log_.info("Ads: local service initialised (game " + game_id + (test_mode ? ", test mode" : "") +
              "); only test interstitials are shown");
}

bool LocalAds::is_ready(const std::string& placement) const { return initialised_ && placement == video_placement; }

std::shared_ptr<const platform::AdContent> LocalAds::content(const std::string& placement) const {
    if (!is_ready(placement)) return nullptr;
    return std::make_shared<const platform::AdContent>(platform::AdContent{placement, true});
}

bool LocalAds::is_showable_ad(const platform::AdContent& c) const {
    return c.showable_ad && c.placement == video_placement;
}

void LocalAds::show(const platform::AdContent& c) {
    if (!initialised_ || !is_showable_ad(c)) {
        log_.warning("Ads: nothing to show for placement " + c.placement);
        return;
    }
    platform::Scene* scene = scene_ ? scene_() : nullptr;
    if (!scene) {
        log_.warning("Ads: no scene to show the interstitial in");
        return;
    }
    if (scene->find<AdInterstitial>()) {
        log_.warning("Ads: an interstitial is already showing");
        return;
    }

    // Last child of the root, so it is drawn over everything, stretched over the root so it
    // follows a change of orientation.
    platform::SceneObject& overlay = scene->create("AdInterstitial");
    stretch(overlay, {0, 0}, {1, 1});
    overlay.add<platform::ImageView>().colour = platform::rgb(0x111827, 0.92f);
    overlay.add<AdInterstitial>().placement = c.placement;

    platform::SceneObject& title = scene->create("Title", &overlay);
    stretch(title, {0.1f, 0.45f}, {0.9f, 0.55f});
    label(title, "Reklamë prove", 72, platform::rgb(0xF9FAFB));

    platform::SceneObject& close = scene->create("Close", &overlay);
    auto& r = close.add<platform::LayoutRect>();
    r.anchor_min = r.anchor_max = r.pivot = {1, 1};
    r.position = {-48, -48, 0};
    r.size_delta = {260, 120};
    close.add<platform::ImageView>().colour = platform::rgb(0xF9FAFB);
    close.add<platform::Control>().bindings.push_back(platform::Binding{&overlay, "AdInterstitial", "close", {}});
    platform::SceneObject& text = scene->create("Label", &close);
    stretch(text, {0, 0}, {1, 1});
    label(text, "Mbyll", 48, platform::rgb(0x111827));

    ++shown_;
    log_.info("Ads: showing a test interstitial (placement " + c.placement + ")");
}

}  // namespace engine
