/*
 * Gives the component its registered name and binds each drawing field and set_text to the string
 * name it goes by in the description.
 */
#include "platform/ui/TextLabel.h"

#include "platform/Registry.h"

namespace platform {

void TextLabel::describe(Describe<TextLabel>& d) {
    d.name("TextLabel")
        .field<&TextLabel::text>("text")
        .field<&TextLabel::font_size>("font_size")
        .field<&TextLabel::colour>("colour")
        .field<&TextLabel::align>("align")
        .field<&TextLabel::valign>("valign")
        .field<&TextLabel::wrap>("wrap")
        .field<&TextLabel::bold>("bold")
        .op<&TextLabel::set_text>("set_text");
}

}  // namespace platform
