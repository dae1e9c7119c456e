/*
 * Shows a text for a limited time: Show fills the label and starts the countdown, and frame runs
 * it down and hides the object.
 */
#include "shell/Notice.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"

void Notice::Show(std::string text) {
    platform::TextLabel* label = nullptr;
    // The loop ends at the first child with a label. If there is none, the notice stays as it was,
    // shown or hidden.
    for (int k = 0; k < object().child_count() && !label; ++k) label = object().child(k)->get<platform::TextLabel>();
    if (!label) {
        log().warning("Notice.Show: no child of \"" + object().name() + "\" has a text label");
        return;
    }
    label->set_text(std::move(text));
    remaining_ = seconds;
    object().set_active(true);
}

void Notice::frame() {
    // Frames run only while the notice is on view, so this counts its time on screen.
    remaining_ -= clock().delta_time();
    if (remaining_ <= 0) object().set_active(false);
}

void Notice::describe(platform::Describe<Notice>& d) {
    d.name("Notice")
        .field<&Notice::seconds>("seconds").op<&Notice::Show>("Show");
}
