#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {

class Input;

// A one-line text the student types: from the keyboard while focused (typed text, Backspace
// erases, Enter submits), or by operations bound to on-screen keys at any time. Its text label
// shows the text and a caret while focused, the placeholder when empty and not focused.
class TextField : public Component {
public:
    // Past any MaxLength a scene sets.
    static constexpr std::int32_t kMaxLengthBound = 1024;

    SceneObject* Label = nullptr;  // the object whose TextLabel shows the text
    std::string Placeholder;
    Colour PlaceholderColour = rgb(0x94A3B8);
    Colour TextColour = rgb(0x1F2937);
    std::int32_t MaxLength = 64;  // in characters
    bool Focused = false;

    ~TextField() override;

    const std::string& text() const { return text_; }
    // Replaces the text; invalid UTF-8 is refused whole, and what is past MaxLength is cut.
    void set_text(std::string t);
    // How many times the text has changed, and how many times it was submitted.
    std::uint64_t changes() const { return changes_; }
    std::uint64_t submits() const { return submits_; }

    // Appends; invalid UTF-8 is dropped whole, control characters are left out, and the text
    // stops at MaxLength.
    void Type(std::string s);
    // Removes the last character (a whole code point).
    void Erase();
    void Clear();
    // Takes the keyboard; any other focused field in the scene lets go of it.
    void Focus();
    void Blur();
    // What Enter does: counts a submit and lets go of the keyboard.
    void Submit();

    void started() override;
    void frame() override;

    static void describe(Describe<TextField>& d);

private:
    std::size_t max_chars() const;
    void change(std::string t);
    // Asks for text input, or lets it go, as Focused says; shows the text.
    void follow_focus();
    void show();

    std::string text_;
    std::uint64_t changes_ = 0, submits_ = 0;
    Input* asked_ = nullptr;  // the input whose text input this field started
};

}  // namespace platform
