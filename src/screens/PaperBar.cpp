/*
 * Derives the chosen tab from the first active panel and the counter from the viewer's index and
 * page count, then writes to the scene only what differs. The tabs are repainted when that panel
 * index changes, the counter when its text does. The two halves are independent: a missing viewer
 * or counter label leaves the tabs working.
 */
#include "screens/PaperBar.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoPytjet.h"
#include "screens/photoTestet.h"

std::string PaperBar::counter_text(std::int32_t i, std::size_t pages) {
    if (pages == 0) return "";
    // The viewer keeps `i` within its pages; a stray index still reads as a page there is.
    const auto last = static_cast<std::int64_t>(pages) - 1;
    // Zero-based index, one-based text: of 12 pages, index 2 reads "Faqja 3 / 12", -1 reads as
    // page 1 and 40 as page 12.
    const std::int64_t shown = i < 0 ? 0 : (i > last ? last : i);
    return "Faqja " + std::to_string(shown + 1) + " / " + std::to_string(pages);
}

std::int32_t PaperBar::active_panel() const {
    const photoTestet* panels = Tracks ? Tracks->get<photoTestet>() : nullptr;
    if (!panels) return -1;
    // Null entries are skipped, and if several panels are active the lowest index wins.
    for (std::size_t k = 0; k < panels->degt.size(); ++k)
        if (panels->degt[k] && panels->degt[k]->active_self()) return static_cast<std::int32_t>(k);
    return -1;
}

void PaperBar::paint_tabs() {
    for (std::size_t k = 0; k < Tabs.size(); ++k) {
        if (!Tabs[k]) continue;
        // At -1 no index matches, so every tab set gets the unchosen colours.
        const bool on = static_cast<std::int32_t>(k) == chosen;
        if (auto* fill = Tabs[k]->get<platform::ImageView>()) fill->colour = on ? Chosen : Other;
        if (auto* text = Tabs[k]->find_in_children<platform::TextLabel>()) text->colour = on ? ChosenText : OtherText;
    }
}

void PaperBar::Refresh() {
    // Painted only on a change, so a steady screen is left as it is.
    const std::int32_t now = active_panel();
    // The flag covers the first pass: chosen starts at -1, so with no active panel the comparison
    // alone would never paint the tabs.
    if (now != chosen || !painted_) {
        chosen = now;
        paint_tabs();
        painted_ = true;
    }
    const PhotoPytjet* viewer = Viewer ? Viewer->get<PhotoPytjet>() : nullptr;
    auto* counter = Counter ? Counter->get<platform::TextLabel>() : nullptr;
    if (!viewer || !counter) return;
    std::string text = counter_text(viewer->i, viewer->pytjet.size());
    if (counter->text != text) counter->set_text(std::move(text));
}

void PaperBar::describe(platform::Describe<PaperBar>& d) {
    d.name("PaperBar")
        .field<&PaperBar::Viewer>("Viewer")
        .field<&PaperBar::Tracks>("Tracks")
        .field<&PaperBar::Tabs>("Tabs")
        .field<&PaperBar::Chosen>("Chosen")
        .field<&PaperBar::ChosenText>("ChosenText")
        .field<&PaperBar::Other>("Other")
        .field<&PaperBar::OtherText>("OtherText")
        .field<&PaperBar::Counter>("Counter")
        .state<&PaperBar::chosen>("chosen")
        .op<&PaperBar::Refresh>("Refresh");
}
