#pragma once
// The local ad service: no network, one placement ("video") that is ready once the service is
// initialised, and a test interstitial drawn over the scene in place of a video. A network ad
// client can take its place behind the same interface. It can be told to answer as a network
// service does when it has nothing to give, so that each way a chance ends can be tried.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ads.h"
#include "platform/Log.h"

namespace platform {
class Scene;
}

namespace engine {

class LocalAds final : public platform::Ads {
public:
    static constexpr const char* video_placement = "video";

    // What the placement reports once the service is initialised.
    enum class Mode {
        Ready,        // ready, with a showable ad
        NotReady,     // not ready
        NoContent,    // ready, but it gives no content
        NotShowable,  // ready, its content is not a showable ad
    };
    // "ready", "not-ready", "no-content", "not-showable".
    static const char* name(Mode m);
    static std::optional<Mode> mode_named(std::string_view word);

    explicit LocalAds(platform::Log& log) : log_(log) {}

    void initialise(const std::string& game_id, bool test_mode) override;
    bool is_ready(const std::string& placement) const override;
    std::shared_ptr<const platform::AdContent> content(const std::string& placement) const override;
    bool is_showable_ad(const platform::AdContent& content) const override;
    void show(const platform::AdContent& content) override;

    // Where the interstitial goes: the runtime's live scene, or none.
    void on_scene(std::function<platform::Scene*()> source) { scene_ = std::move(source); }
    bool initialised() const { return initialised_; }
    Mode mode() const { return mode_; }
    // Logs the change once the service is initialised; before, `initialise` names the mode.
    void set_mode(Mode m);
    int shown_count() const { return shown_; }

private:
    platform::Log& log_;
    std::function<platform::Scene*()> scene_;
    bool initialised_ = false;
    Mode mode_ = Mode::Ready;
    int shown_ = 0;
};

}  // namespace engine
