/*
 * Switches the visible category by hiding the whole set, showing one entry and handing its
 * rectangle to the scroll view. The position is checked first, the scroll view and the rectangle
 * last, so a fault in those two leaves the new list visible while the scroll view keeps its former
 * content.
 */
#include "navigation/CategoryChanger.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/ScrollView.h"

void CategoryChanger::change(std::int32_t x) {
    // A position beyond the lists would leave the menu blank: refuse it before hiding any.
    if (!has_position(x, categories.size(), "change", "category list")) return;
    for (std::size_t k = 0; k < categories.size(); ++k) {
        // An unset entry ends the call with the lists before it already hidden and list x not yet
        // shown.
        if (!is_set(categories[k], "change", "categories[" + std::to_string(k) + "]")) return;
        categories[k]->set_active(false);
    }
    platform::SceneObject& list = *categories[static_cast<std::size_t>(x)];
    list.set_active(true);
    if (!is_set(scroll, "change", "scroll")) return;
    if (!list.rect()) {
        log().warning("CategoryChanger.change: category list \"" + list.name() + "\" has no layout rectangle");
        return;
    }
    scroll->set_content(list.rect());
}

void CategoryChanger::describe(platform::Describe<CategoryChanger>& d) {
    d.name("CategoryChanger")
        .field<&CategoryChanger::categories>("categories")
        .field<&CategoryChanger::scroll>("scroll")
        .op<&CategoryChanger::change>("change");
}
