#pragma once
// The advertising service as the ad pacing uses it.
#include <memory>
#include <string>

namespace platform {

struct AdContent {
    std::string placement;
    bool showable_ad = false;
};

class Ads {
public:
    virtual ~Ads() = default;
    virtual void initialise(const std::string& game_id, bool test_mode) = 0;
    virtual bool is_ready(const std::string& placement) const = 0;
    // The placement's content, or none.
    virtual std::shared_ptr<const AdContent> content(const std::string& placement) const = 0;
    virtual bool is_showable_ad(const AdContent& content) const = 0;
    // Shows the content full screen; no completion is reported.
    virtual void show(const AdContent& content) = 0;
};

}  // namespace platform
