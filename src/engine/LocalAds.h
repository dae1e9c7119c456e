#pragma once
// The local ad service: no network, one placement ("video") that is ready once the service is
// initialised, and a test interstitial drawn over the scene in place of a video. A network ad
// client can take its place behind the same interface.
#include <functional>
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Log.h"

namespace platform {
class Scene;
}

namespace engine {

class LocalAds final : public platform::Ads {
public:
    static constexpr const char* video_placement = "video";

    explicit LocalAds(platform::Log& log) : log_(log) {}

    void initialise(const std::string& game_id, bool test_mode) override;
    bool is_ready(const std::string& placement) const override;
    std::shared_ptr<const platform::AdContent> content(const std::string& placement) const override;
    bool is_showable_ad(const platform::AdContent& content) const override;
    void show(const platform::AdContent& content) override;

    // Where the interstitial goes: the runtime's live scene, or none.
    void on_scene(std::function<platform::Scene*()> source) { scene_ = std::move(source); }
    bool initialised() const { return initialised_; }
    int shown_count() const { return shown_; }

private:
    platform::Log& log_;
    std::function<platform::Scene*()> scene_;
    bool initialised_ = false;
    int shown_ = 0;
};

}  // namespace engine
