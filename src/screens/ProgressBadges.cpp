#include "screens/ProgressBadges.h"

#include <functional>
#include <unordered_map>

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

std::string ProgressBadges::badge_text(const std::optional<platform::Progress>& p) {
    if (!p) return "";
    if (p->best) return std::to_string(p->best->right) + "/" + std::to_string(p->best->total) + " · më i miri";
    if (p->read()) return "Lexuar";
    if (p->page > 0 && p->pages > 0) return "Faqja " + std::to_string(p->page) + " nga " + std::to_string(p->pages);
    return "";
}

std::string ProgressBadges::summary_text(int read, int lessons) {
    return std::to_string(read) + " nga " + std::to_string(lessons) + (lessons == 1 ? " mësim i lexuar" : " mësime të lexuara");
}

void ProgressBadges::Refresh() {
    const platform::ProgressStore* store = services().progress;
    if (!store) return;
    seen_ = store->revision();
    std::unordered_map<std::string, platform::Progress> by_item;
    for (platform::Progress& p : store->all()) by_item.emplace(p.item, std::move(p));
    auto progress_of = [&](const std::string& name) -> std::optional<platform::Progress> {
        auto it = by_item.find(name);
        if (it == by_item.end()) return std::nullopt;
        return it->second;
    };
    each_item(object(), [&](platform::SceneObject& row, ProgressItem& item) {
        write(item.Badge, badge_text(progress_of(row.name())));
    });
    for (std::size_t k = 0; k < Panels.size() && k < Summaries.size(); ++k) {
        if (!Panels[k]) continue;
        int lessons = 0, read = 0;
        each_item(*Panels[k], [&](platform::SceneObject& row, ProgressItem&) {
            ++lessons;
            auto it = by_item.find(row.name());
            read += it != by_item.end() && it->second.read();
        });
        write(Summaries[k], summary_text(read, lessons));
    }
}

void ProgressBadges::frame() {
    const platform::ProgressStore* store = services().progress;
    if (store && (!seen_ || *seen_ != store->revision())) Refresh();
}

void ProgressBadges::describe(platform::Describe<ProgressBadges>& d) {
    d.name("ProgressBadges")
        .field<&ProgressBadges::Panels>("Panels")
        .field<&ProgressBadges::Summaries>("Summaries")
        .op<&ProgressBadges::Refresh>("Refresh");
}
