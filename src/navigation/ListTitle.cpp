#include "navigation/ListTitle.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"

void ListTitle::started() {
    // Checked once: a fault here would otherwise be met, and logged, on every frame.
    if (!is_set(Label, "start", "Label")) return;
    if (Lists.size() != Titles.size()) {
        log().warning("ListTitle: " + std::to_string(Lists.size()) + " lists but " + std::to_string(Titles.size()) +
                      " titles");
        return;
    }
    for (std::size_t k = 0; k < Lists.size(); ++k)
        if (!is_set(Lists[k], "start", "Lists[" + std::to_string(k) + "]")) return;
    ready_ = true;
}

void ListTitle::frame() {
    if (!ready_ || !Label) return;
    for (std::size_t k = 0; k < Lists.size(); ++k) {
        // A list destroyed since the start reads as not set; the lists after it still count.
        if (!Lists[k] || !Lists[k]->active_self()) continue;
        if (Label->text != Titles[k]) Label->set_text(Titles[k]);
        return;
    }
}

void ListTitle::describe(platform::Describe<ListTitle>& d) {
    d.name("ListTitle")
        .field<&ListTitle::Lists>("Lists")
        .field<&ListTitle::Titles>("Titles")
        .field<&ListTitle::Label>("Label");
}
