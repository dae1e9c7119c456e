/*
 * Builds the whole line afresh on each Refresh and compares it with the target label's own text,
 * so nothing is remembered between frames.
 */
#include "screens/JoinedText.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"

void JoinedText::Refresh() {
    auto* label = Label ? Label->get<platform::TextLabel>() : nullptr;
    if (!label) return;
    std::string line;
    bool first = true;
    for (const platform::SceneObject* part : Parts) {
        const auto* text = part ? part->get<platform::TextLabel>() : nullptr;
        // Skipped parts add no separator either: "A", "" and "B" joined by ", " give "A, B". When
        // every part is skipped, the line is empty and clears the label.
        if (!text || text->text.empty()) continue;
        if (!first) line += Separator;
        line += text->text;
        first = false;
    }
    if (label->text != line) label->set_text(std::move(line));
}

void JoinedText::describe(platform::Describe<JoinedText>& d) {
    d.name("JoinedText")
        .field<&JoinedText::Parts>("Parts")
        .field<&JoinedText::Separator>("Separator")
        .field<&JoinedText::Label>("Label")
        .op<&JoinedText::Refresh>("Refresh");
}
