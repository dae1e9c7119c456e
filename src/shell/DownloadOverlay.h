#pragma once
// What the loading overlay shows while a pack downloads: "Duke u shkarkuar…", a bar, the bytes
// received of the total, and "Anulo", which stops the download. It sits on the overlay object;
// the menu entries hand it the progress of their download and take it back when that ends.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Web.h"

namespace platform {
class ImageView;
class TextLabel;
}  // namespace platform

// "2,1 / 8,4 MB", "540 KB", "120 / 860 B": the bytes received of the total in one unit chosen by
// the total (by the bytes alone when the total is 0, not known), decimal units with a decimal
// comma; each rounded to the nearest step shown, the received never above the total.
std::string download_size_text(std::uint64_t received, std::uint64_t total);

class DownloadOverlay : public platform::Component {
public:
    platform::SceneObject* Loading = nullptr;      // the card of "Duke u ngarkuar…"
    platform::SceneObject* Downloading = nullptr;  // the card of "Duke u shkarkuar…"
    platform::SceneObject* Track = nullptr;        // the bar's groove: hidden while no length is known
    platform::ImageView* Bar = nullptr;            // filled to the share received
    platform::TextLabel* Bytes = nullptr;

    // Shows the download card, following `progress` every frame.
    void watch(std::shared_ptr<platform::DownloadProgress> progress);
    // The download watched has ended: back to the loading card. Another download's end changes
    // nothing.
    void finish(const platform::DownloadProgress& progress);
    // The loading card, whatever was watched before (a new press).
    void show_loading();
    // The "Anulo" control: the download watched is asked to stop and the overlay goes. With no
    // download watched it does nothing: a pack loading from the cache cannot be stopped.
    void Cancel();
    void frame() override;

    bool watching() const { return progress_ != nullptr; }

    static void describe(platform::Describe<DownloadOverlay>& d);

private:
    void show_card(bool downloading);
    void show_progress();

    std::shared_ptr<platform::DownloadProgress> progress_;
};
