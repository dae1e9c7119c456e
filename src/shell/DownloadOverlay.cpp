/*
 * Turns the byte counts of a download into a bar and a short text, and switches between the
 * loading and the download card. The text helpers pick a unit, then count in whole steps of it, so
 * rounding stays in integers. While progress_ is set, each frame reads its counters again; finish
 * and show_loading drop it, which ends the updates.
 */
#include "shell/DownloadOverlay.h"

#include <algorithm>

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"

namespace {

struct Unit {
    const char* name;
    std::uint64_t size;  // bytes in one unit
    std::uint64_t step;  // bytes in the smallest step shown
};

// Decimal units, as phones count storage. A tenth of a megabyte below 100 MB, whole ones above.
Unit unit_for(std::uint64_t bytes) {
    if (bytes < 1000) return {"B", 1, 1};
    if (bytes < 1'000'000) return {"KB", 1000, 1000};
    if (bytes < 100'000'000) return {"MB", 1'000'000, 100'000};
    if (bytes < 1'000'000'000) return {"MB", 1'000'000, 1'000'000};
    return {"GB", 1'000'000'000, 100'000'000};
}

std::uint64_t steps_of(std::uint64_t bytes, const Unit& u) { return (bytes + u.step / 2) / u.step; }

// Steps as the unit's number: "2,1", "540".
std::string number_text(std::uint64_t steps, const Unit& u) {
    const std::uint64_t per_unit = u.size / u.step;
    // per_unit is 1 or 10 with the units above, so the remainder is one digit and needs no
    // padding: 21 steps give "2,1".
    if (per_unit == 1) return std::to_string(steps);
    return std::to_string(steps / per_unit) + "," + std::to_string(steps % per_unit);
}

// The unit of a count as it is shown: 999,960 bytes read "1,0 MB", not "1000 KB".
Unit shown_unit(std::uint64_t bytes) {
    const Unit u = unit_for(bytes);
    // Choosing again from the rounded count also takes 99,960,000 bytes from tenths to whole
    // megabytes: 1000 steps make 100,000,000, shown as "100 MB".
    return unit_for(steps_of(bytes, u) * u.step);
}

}  // namespace

std::string download_size_text(std::uint64_t received, std::uint64_t total) {
    const Unit u = shown_unit(total ? total : received);
    if (!total) return number_text(steps_of(received, u), u) + " " + u.name;
    const std::uint64_t whole = steps_of(total, u);
    const std::uint64_t got = std::min(steps_of(std::min(received, total), u), whole);
    return number_text(got, u) + " / " + number_text(whole, u) + " " + u.name;
}

void DownloadOverlay::watch(std::shared_ptr<platform::DownloadProgress> progress) {
    progress_ = std::move(progress);
    show_card(true);
    show_progress();
}

void DownloadOverlay::finish(const platform::DownloadProgress& progress) {
    // Compared by address, so the late end of an earlier download leaves the card of the current
    // one alone.
    if (progress_.get() != &progress) return;
    show_loading();
}

void DownloadOverlay::show_loading() {
    progress_.reset();
    show_card(false);
}

void DownloadOverlay::Cancel() {
    if (!progress_) return;
    // progress_ stays set after the request, so the download's own finish still matches and brings
    // the loading card back.
    progress_->cancel();
    object().set_active(false);
}

void DownloadOverlay::frame() {
    if (progress_) show_progress();
}

void DownloadOverlay::show_card(bool downloading) {
    if (Loading) Loading->set_active(!downloading);
    if (Downloading) Downloading->set_active(downloading);
}

void DownloadOverlay::show_progress() {
    // Each counter is read once, so the bar and the text of a frame are worked out from the same
    // two numbers.
    const std::uint64_t received = progress_->received.load();
    const std::uint64_t total = progress_->total.load();
    // Before the first byte the groove waits empty; bytes without a length have no share to show.
    if (Track) Track->set_active(total > 0 || received == 0);
    if (Bar) Bar->set_fill(total > 0 ? static_cast<float>(std::min(received, total)) / static_cast<float>(total) : 0.0f);
    if (Bytes) {
        std::string text = received || total ? download_size_text(received, total) : std::string();
        if (Bytes->text != text) Bytes->set_text(std::move(text));
    }
}

void DownloadOverlay::describe(platform::Describe<DownloadOverlay>& d) {
    d.name("DownloadOverlay")
        .field<&DownloadOverlay::Loading>("Loading")
        .field<&DownloadOverlay::Downloading>("Downloading")
        .field<&DownloadOverlay::Track>("Track")
        .field<&DownloadOverlay::Bar>("Bar")
        .field<&DownloadOverlay::Bytes>("Bytes")
        .op<&DownloadOverlay::Cancel>("Cancel");
}
