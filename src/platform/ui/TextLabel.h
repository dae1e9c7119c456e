/*
 * Declares a text component with its drawing settings, and pairs each alignment enum with a table
 * of lower-case names.
 */
#pragma once
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {

// Declared without a body, so using the names of an enum that has no specialisation fails to
// compile.
template <class E>
struct EnumNames;

enum class TextAlign { Left, Center, Right };
template <>
struct EnumNames<TextAlign> {
    // Indexed by the enumerator's value, so the order must follow TextAlign: Center is 1 and
    // names[1] is "center".
    static constexpr std::array<const char*, 3> names{"left", "center", "right"};
};

enum class TextVAlign { Top, Middle, Bottom };
template <>
struct EnumNames<TextVAlign> {
    static constexpr std::array<const char*, 3> names{"top", "middle", "bottom"};
};

// Text drawn with the bundled font; "<sub>...</sub>" marks a lowered, smaller run.
class TextLabel : public Component {
public:
    std::string text;
    float font_size = 40;
    Colour colour = rgb(0x1F2937);
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
    bool bold = false;

    void set_text(std::string t) { text = std::move(t); }

    static void describe(Describe<TextLabel>& d);
};

}  // namespace platform
