#include "screens/AnswerTint.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"

void AnswerTint::Refresh() {
    for (platform::SceneObject* button : Buttons) {
        if (!button) continue;
        // The same view the practice test colours: the button's own, or else the first in it.
        const platform::ImageView* view = button->get<platform::ImageView>();
        if (!view) view = button->find_in_children<platform::ImageView>();
        auto* label = button->find_in_children<platform::TextLabel>();
        if (view && label && label->colour != view->colour) label->colour = view->colour;
    }
}

void AnswerTint::describe(platform::Describe<AnswerTint>& d) {
    d.name("AnswerTint").field<&AnswerTint::Buttons>("Buttons").op<&AnswerTint::Refresh>("Refresh");
}
