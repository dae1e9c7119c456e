#include "search/PageMarks.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"

namespace {

// Scene units a mark reaches beyond its word on every side, so the highlight does not clip
// the letters' edges.
constexpr float kMarkMargin = 6.0f;

void set_box(platform::SceneObject& mark, const platform::SearchBox& b) {
    platform::LayoutRect* r = mark.rect();
    if (!r) return;
    // Anchors count from the bottom-left; boxes from the top-left.
    r->anchor_min = {b.x, 1.0f - (b.y + b.h)};
    r->anchor_max = {b.x + b.w, 1.0f - b.y};
    r->pivot = {0.5f, 0.5f};
    r->position = {0, 0, r->position.z};
    r->size_delta = {2 * kMarkMargin, 2 * kMarkMargin};
}

}  // namespace

void PageMarks::show(std::string entry, std::vector<platform::SearchBox> boxes) {
    entry_ = std::move(entry);
    boxes_ = std::move(boxes);
    // Marked in this frame: the screen counts as on view from this frame on.
    if (services().clock) last_frame_ = std::max(last_frame_, services().clock->frame_count());
    const std::size_t n = std::min(boxes_.size(), Marks.size());
    for (std::size_t k = 0; k < n; ++k)
        if (Marks[k]) set_box(*Marks[k], boxes_[k]);
    place(Page && Page->image && Page->image.name() == entry_);
}

void PageMarks::clear() {
    entry_.clear();
    boxes_.clear();
    place(false);
}

void PageMarks::place(bool on_view) {
    const std::size_t n = on_view ? std::min(boxes_.size(), Marks.size()) : 0;
    if (n == shown_) return;
    for (std::size_t k = 0; k < Marks.size(); ++k)
        if (Marks[k]) Marks[k]->set_active(k < n);
    shown_ = n;
}

void PageMarks::frame() {
    // A frame missed means the screen was away: the search that marked the page is over.
    const std::int64_t frame = services().clock ? services().clock->frame_count() : last_frame_ + 1;
    if (frame > last_frame_ + 1 && !entry_.empty()) clear();
    last_frame_ = std::max(last_frame_, frame);
    if (entry_.empty()) return;
    place(Page && Page->image && Page->image.name() == entry_);
}

void PageMarks::describe(platform::Describe<PageMarks>& d) {
    d.name("PageMarks").field<&PageMarks::Page>("Page").field<&PageMarks::Marks>("Marks");
}
