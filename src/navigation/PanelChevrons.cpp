/*
 * Copies the state of each panel's controller into the text of the chevron at the same position.
 * Nothing is remembered between calls, so a missed or repeated refresh does no harm. Incomplete
 * pairs are skipped silently, as a message here would repeat on every frame.
 */
#include "navigation/PanelChevrons.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/TextLabel.h"

void PanelChevrons::Refresh() {
    // Stops at the shorter list: with 3 panels and 2 chevrons, the third panel is ignored.
    for (std::size_t k = 0; k < Panels.size() && k < Chevrons.size(); ++k) {
        if (!Panels[k] || !Chevrons[k]) continue;
        auto* text = Chevrons[k]->get<platform::TextLabel>();
        if (!text) text = Chevrons[k]->find_in_children<platform::TextLabel>();
        if (!text) continue;
        // A panel is open from the moment its opening plays until its closing or a reset.
        const std::string& want = Panels[k]->current_state() == "openButton" ? Open : Closed;
        // Sets the text on a change alone, sparing the label needless updates on each frame.
        if (text->text != want) text->set_text(want);
    }
}

void PanelChevrons::describe(platform::Describe<PanelChevrons>& d) {
    d.name("PanelChevrons")
        .field<&PanelChevrons::Panels>("Panels")
        .field<&PanelChevrons::Chevrons>("Chevrons")
        .field<&PanelChevrons::Open>("Open")
        .field<&PanelChevrons::Closed>("Closed")
        .op<&PanelChevrons::Refresh>("Refresh");
}
