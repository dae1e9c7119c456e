/*
 * Gathers label text from one row into two lines, checking both target labels before writing
 * either, so a missing one leaves both unchanged.
 */
#include "screens/PaperName.h"

#include <string>

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace {

// A null object or one without a label reads as empty text, so it never stops the remaining parts.
std::string text_of(const platform::SceneObject* o) {
    const auto* label = o ? o->get<platform::TextLabel>() : nullptr;
    return label ? label->text : std::string();
}

}  // namespace

void PaperName::Show() {
    auto* title = Title ? Title->get<platform::TextLabel>() : nullptr;
    auto* subtitle = Subtitle ? Subtitle->get<platform::TextLabel>() : nullptr;
    if (!is_set(title, "Show", "Title") || !is_set(subtitle, "Show", "Subtitle")) return;
    // An empty first part leaves the title empty; later parts don't move up.
    std::string first = Parts.empty() ? std::string() : text_of(Parts.front());
    std::string rest;
    for (std::size_t k = 1; k < Parts.size(); ++k) {
        const std::string part = text_of(Parts[k]);
        if (part.empty()) continue;
        // The separator waits until there is text before it: parts "A", "", "B", "C" give "B C"
        // here.
        rest += (rest.empty() ? "" : " ") + part;
    }
    title->set_text(std::move(first));
    subtitle->set_text(std::move(rest));
}

void PaperName::describe(platform::Describe<PaperName>& d) {
    d.name("PaperName")
        .field<&PaperName::Parts>("Parts")
        .field<&PaperName::Title>("Title")
        .field<&PaperName::Subtitle>("Subtitle")
        .op<&PaperName::Show>("Show");
}
