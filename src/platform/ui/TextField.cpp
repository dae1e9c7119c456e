/*
 * Edits a single line of UTF-8 text and mirrors it in a label. Incoming text is validated whole,
 * stripped of control characters and cut to the room left before change stores it, so the stored
 * text stays valid and the other helpers can rely on that. Focus decides whether platform text
 * input is requested: follow_focus compares Focused with asked_ and starts or stops it once per
 * change. Each frame, a focused field turns the input's keystrokes into Type, Erase and Submit.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"

namespace platform {

namespace {

constexpr const char* kCaret = "|";

// Bytes of the form 10xxxxxx continue a character; any other byte starts one.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Reads the code point at `i` of well-formed UTF-8 (no overlong forms, no surrogates, at most
// U+10FFFF) and moves past it; false, leaving `i`, on anything else.
bool next_code_point(std::string_view s, std::size_t& i, char32_t& cp) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a character. For
    // C3 A9, n is 2, and the payloads 3 and 0x29 combine to 0xE9.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    char32_t v = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if (!continuation(s[i + k])) return false;
        v = (v << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the least value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kLeast[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    cp = v;
    i += n;
    return true;
}

bool valid_utf8(std::string_view s) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < s.size();)
        if (!next_code_point(s, i, cp)) return false;
    return true;
}

std::size_t char_count(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !continuation(c); }));
}

// A line break, tab or other control character has no place in a one-line field.
bool control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The first `room` characters of valid UTF-8 that are not control characters.
std::string fitted(std::string_view s, std::size_t room) {
    std::string out;
    char32_t cp = 0;
    // The text must have passed valid_utf8: on a malformed byte next_code_point leaves i in place
    // and the loop would not move on. Control characters are skipped without using up room.
    for (std::size_t i = 0, start = 0; i < s.size() && room > 0; start = i) {
        next_code_point(s, i, cp);
        if (control(cp)) continue;
        out.append(s, start, i - start);
        --room;
    }
    return out;
}

}  // namespace

TextField::~TextField() {
    // Text input this field started must not outlive it.
    if (asked_) asked_->stop_text_input();
}

std::size_t TextField::max_chars() const {
    // Clamped while still signed, so a negative MaxLength becomes 0 rather than a huge unsigned
    // count.
    return static_cast<std::size_t>(std::clamp<std::int32_t>(MaxLength, 0, kMaxLengthBound));
}

// Every edit ends here, so setting equal text neither counts as a change nor touches the label.
void TextField::change(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    ++changes_;
    show();
}

void TextField::set_text(std::string t) {
    if (!valid_utf8(t)) {
        log().warning("TextField.set_text: the text is not UTF-8; the field keeps its text");
        return;
    }
    change(fitted(t, max_chars()));
}

void TextField::Type(std::string s) {
    if (!valid_utf8(s)) {
        log().warning("TextField.Type: the text is not UTF-8; it is dropped");
        return;
    }
    std::size_t held = char_count(text_), max = max_chars();
    // The text can already exceed the limit if MaxLength was lowered; without the check the
    // unsigned subtraction would wrap. Such text is kept, and nothing is added.
    change(text_ + fitted(s, held < max ? max - held : 0));
}

void TextField::Erase() {
    if (text_.empty()) return;
    // Steps back to the byte that starts the last character: for 61 C3 A9, end goes from 2 to 1
    // and only 61 remains.
    std::size_t end = text_.size() - 1;
    while (end > 0 && continuation(text_[end])) --end;
    change(text_.substr(0, end));
}

void TextField::Clear() { change({}); }

void TextField::Focus() {
    // One field takes the keyboard at a time.
    scene().visit([this](SceneObject& o) {
        if (auto* other = o.get<TextField>(); other && other != this && other->Focused) other->Blur();
    });
    // The other fields have let go by now. Starting first would let their stop_text_input end the
    // input this field had just asked for.
    Focused = true;
    follow_focus();
}

void TextField::Blur() {
    Focused = false;
    follow_focus();
}

void TextField::Submit() {
    ++submits_;
    Blur();
}

// Safe to repeat: asked_ pairs each start with one stop, and the stop goes to the same input that
// was started, even if the service has changed since.
void TextField::follow_focus() {
    Input* input = services().input;
    if (Focused && !asked_ && input) {
        input->start_text_input();
        asked_ = input;
    } else if (!Focused && asked_) {
        asked_->stop_text_input();
        asked_ = nullptr;
    }
    show();
}

void TextField::show() {
    TextLabel* label = Label ? Label->get<TextLabel>() : nullptr;
    if (!label) return;
    bool placeholder = !Focused && text_.empty();
    std::string shown = placeholder ? Placeholder : Focused ? text_ + kCaret : text_;
    Colour colour = placeholder ? PlaceholderColour : TextColour;
    // This runs each frame through follow_focus, so the label is written only where it differs.
    if (label->text != shown) label->text = std::move(shown);
    if (label->colour != colour) label->colour = colour;
}

void TextField::started() {
    // A field loaded with Focused set goes through Focus, so that other focused fields let go.
    if (Focused)
        Focus();
    else
        show();
}

void TextField::frame() {
    // Focused may have come from a copy of a focused field, not from Focus.
    follow_focus();
    const Input* input = services().input;
    if (!Focused || !input) return;
    // Focused is checked again for each keystroke, because Enter blurs the field and keys after it
    // in the same frame must not be typed.
    for (int i = 0, n = input->keystroke_count(); i < n && Focused; ++i) {
        Keystroke k = input->keystroke(i);
        switch (k.key) {
            case EditKey::None: Type(std::move(k.text)); break;
            case EditKey::Backspace: Erase(); break;
            case EditKey::Enter: Submit(); break;
        }
    }
}

void TextField::describe(Describe<TextField>& d) {
    d.name("TextField")
        .field<&TextField::Label>("Label")
        .field<&TextField::Placeholder>("Placeholder")
        .field<&TextField::PlaceholderColour>("PlaceholderColour")
        .field<&TextField::TextColour>("TextColour")
        .field<&TextField::MaxLength>("MaxLength")
        .field<&TextField::Focused>("Focused")
        .state<&TextField::text>("Text")
        .op<&TextField::Type>("Type")
        .op<&TextField::Erase>("Erase")
        .op<&TextField::Clear>("Clear")
        .op<&TextField::Focus>("Focus")
        .op<&TextField::Blur>("Blur")
        .op<&TextField::Submit>("Submit");
}

}  // namespace platform
