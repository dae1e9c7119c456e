#include "screens/PageEnds.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"

namespace {

platform::TextLabel* label_of(platform::SceneObject* button) {
    return button ? button->find_in_children<platform::TextLabel>() : nullptr;
}

}  // namespace

void PageEnds::paint(platform::SceneObject* button, const Look& own, bool can_act) {
    if (!button) return;
    if (auto* fill = button->get<platform::ImageView>()) fill->colour = can_act ? own.fill : Disabled;
    if (auto* text = label_of(button)) text->colour = can_act ? own.text : DisabledText;
    if (auto* c = button->get<platform::Control>()) c->interactable = can_act;
}

void PageEnds::Refresh() {
    if (!taken_) {
        for (auto [button, look] : {std::pair{Previous, &previous_}, std::pair{Next, &next_}}) {
            if (!button) continue;
            if (auto* fill = button->get<platform::ImageView>()) look->fill = fill->colour;
            if (auto* text = label_of(button)) look->text = text->colour;
        }
        taken_ = true;
    }
    const PhotoManager* viewer = Viewer ? Viewer->get<PhotoManager>() : nullptr;
    if (!viewer) return;
    const auto pages = static_cast<std::int32_t>(viewer->Images.size());
    // The same bounds as the viewer's own paging: no step before the first page or past the last.
    paint(Previous, previous_, viewer->i > 0 && pages > 0);
    paint(Next, next_, viewer->i + 1 < pages);
}

void PageEnds::describe(platform::Describe<PageEnds>& d) {
    d.name("PageEnds")
        .field<&PageEnds::Viewer>("Viewer")
        .field<&PageEnds::Previous>("Previous")
        .field<&PageEnds::Next>("Next")
        .field<&PageEnds::Disabled>("Disabled")
        .field<&PageEnds::DisabledText>("DisabledText")
        .op<&PageEnds::Refresh>("Refresh");
}
