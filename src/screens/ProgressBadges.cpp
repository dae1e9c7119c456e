/*
 * Writes progress badges on a list's rows and a read count for its panels. frame compares the
 * store's revision with the one last seen and calls Refresh on a difference. Refresh has find_rows
 * collect and sort the rows once, then walks them alongside the store's items.
 */
#include "screens/ProgressBadges.h"

#include <algorithm>
#include <functional>

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"
#include "screens/ProgressItem.h"

namespace {

void each_item(platform::SceneObject& o, const std::function<void(platform::SceneObject&, ProgressItem&)>& fn) {
    if (auto* item = o.get<ProgressItem>()) fn(o, *item);
    for (int k = 0; k < o.child_count(); ++k) each_item(*o.child(k), fn);
}

void write(platform::SceneObject* o, const std::string& text) {
    auto* label = o ? o->get<platform::TextLabel>() : nullptr;
    if (label && label->text != text) label->set_text(text);
}

}  // namespace

// The first case that holds wins: a best score of 12 out of 14 gives "12/14 · më i miri" even when
// the pages are read too. Page 0 or a page count of 0 gives an empty badge.
std::string ProgressBadges::badge_text(const platform::Progress* p) {
    if (!p) return "";
    if (p->best) return std::to_string(p->best->right) + "/" + std::to_string(p->best->total) + " · më i miri";
    if (p->read()) return "Lexuar";
    if (p->page > 0 && p->pages > 0) return "Faqja " + std::to_string(p->page) + " nga " + std::to_string(p->pages);
    return "";
}

std::string ProgressBadges::summary_text(int read, int lessons) {
    return std::to_string(read) + " nga " + std::to_string(lessons) + (lessons == 1 ? " mësim i lexuar" : " mësime të lexuara");
}

void ProgressBadges::find_rows() {
    rows_.clear();
    each_item(object(), [&](platform::SceneObject& row, ProgressItem& item) {
        // The first panel in Panels that holds the row wins. A row outside them keeps -1: it still
        // gets a badge but counts in no summary.
        int panel = -1;
        for (std::size_t k = 0; k < Panels.size() && panel < 0; ++k)
            if (Panels[k] && row.is_descendant_of(*Panels[k])) panel = static_cast<int>(k);
        rows_.push_back({&row, &item, panel});
    });
    // Refresh's single pass needs this order, and the store's items in the same one.
    std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.row->name() < b.row->name(); });
    found_ = true;
}

void ProgressBadges::Refresh() {
    const platform::ProgressStore* store = services().progress;
    if (!store) return;
    seen_ = store->revision();
    if (!found_) find_rows();
    std::vector<int> lessons(Panels.size(), 0), read(Panels.size(), 0);
    // Both go by name: one pass over the rows and the store's items side by side.
    const std::vector<platform::Progress>& all = store->all();
    auto p = all.begin();
    for (const Row& r : rows_) {
        const std::string& name = r.row->name();
        while (p != all.end() && p->item < name) ++p;
        // The iterator stays on a match, so a second row of the same name finds it too. With rows
        // "a" and "c" and items "b" and "c", "a" gets null, then "b" is skipped and "c" matches.
        const platform::Progress* mine = p != all.end() && p->item == name ? &*p : nullptr;
        write(r.item->Badge, badge_text(mine));
        if (r.panel >= 0) {
            ++lessons[static_cast<std::size_t>(r.panel)];
            // Adds 1 for a read lesson and 0 otherwise, including a row without progress.
            read[static_cast<std::size_t>(r.panel)] += mine && mine->read();
        }
    }
    for (std::size_t k = 0; k < Panels.size() && k < Summaries.size(); ++k)
        write(Summaries[k], summary_text(read[k], lessons[k]));
}

void ProgressBadges::frame() {
    const platform::ProgressStore* store = services().progress;
    // seen_ is empty until the first Refresh that finds a store, which makes that one run whatever
    // the revision is.
    if (store && (!seen_ || *seen_ != store->revision())) Refresh();
}

void ProgressBadges::describe(platform::Describe<ProgressBadges>& d) {
    d.name("ProgressBadges")
        .field<&ProgressBadges::Panels>("Panels")
        .field<&ProgressBadges::Summaries>("Summaries")
        .op<&ProgressBadges::Refresh>("Refresh");
}
