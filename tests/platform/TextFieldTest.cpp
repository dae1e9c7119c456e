// Text fields: keyboard text while focused, editing keys, on-screen keys through bindings, the
// length bound and text that is not UTF-8.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLabel.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::EditKey;
using platform::TextField;
using platform::TextLabel;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Search", "components": [{"type": "TextField", "Label": "/Search/Shown", "Placeholder": "Kërko",
                                     "PlaceholderColour": "#808080", "TextColour": "#102030", "MaxLength": 5}],
   "children": [{"name": "Shown", "components": [{"type": "TextLabel"}]}]},
  {"name": "Other", "components": [{"type": "TextField", "Label": "/Other/Shown"}],
   "children": [{"name": "Shown", "components": [{"type": "TextLabel"}]}]},
  {"name": "Closed", "active": false, "children": [{"name": "Field", "components": [{"type": "TextField"}]}]},
  {"name": "Keys", "children": [
    {"name": "Focus", "components": [{"type": "Control", "bindings": [{"target": "/Search", "type": "TextField", "op": "Focus"}]}]},
    {"name": "E", "components": [{"type": "Control", "bindings": [{"target": "/Search", "type": "TextField", "op": "Type", "arg": "ë"}]}]},
    {"name": "C", "components": [{"type": "Control", "bindings": [{"target": "/Search", "type": "TextField", "op": "Type", "arg": "ç"}]}]},
    {"name": "Erase", "components": [{"type": "Control", "bindings": [{"target": "/Search", "type": "TextField", "op": "Erase"}]}]},
    {"name": "Clear", "components": [{"type": "Control", "bindings": [{"target": "/Search", "type": "TextField", "op": "Clear"}]}]},
    {"name": "Go", "components": [{"type": "Control", "bindings": [{"target": "/Search", "type": "TextField", "op": "Submit"}]}]}
  ]}
]})";

struct Fixture {
    TestRuntime t;
    TextField* search;
    TextField* other;
    Fixture() {
        t.load(kScene);
        t.runtime.frame();
        search = t.at("/Search").get<TextField>();
        other = t.at("/Other").get<TextField>();
    }
    engine::TouchInput& input() { return t.runtime.touch_input(); }
    const TextLabel& label(const char* path) { return *t.at(path).get<TextLabel>(); }
    void press(const char* key) { t.at(std::string("/Keys/") + key).get<platform::Control>()->press(); }
};

}  // namespace

TEST(TextField, KeyboardTextReachesOnlyTheFocusedFieldActiveInTheTree) {
    Fixture f;
    EXPECT_EQ(f.label("/Search/Shown").text, "Kërko");
    EXPECT_EQ(f.label("/Search/Shown").colour, platform::rgb(0x808080));
    EXPECT_FALSE(f.input().text_input_active());  // nothing asks for the keyboard until focused

    f.press("Focus");
    EXPECT_TRUE(f.input().text_input_active());
    EXPECT_EQ(f.label("/Search/Shown").text, "|");
    EXPECT_EQ(f.label("/Search/Shown").colour, platform::rgb(0x102030));

    f.input().type("P");
    f.input().type("itë");
    f.t.runtime.frame();
    EXPECT_EQ(f.search->text(), "Pitë");
    EXPECT_EQ(f.label("/Search/Shown").text, "Pitë|");
    EXPECT_EQ(f.other->text(), "");
    f.t.runtime.frame();  // the keystrokes were this frame's only
    EXPECT_EQ(f.search->text(), "Pitë");

    // Focusing another field takes the keyboard from the first.
    f.other->Focus();
    EXPECT_FALSE(f.search->Focused);
    EXPECT_EQ(f.label("/Search/Shown").text, "Pitë");
    EXPECT_TRUE(f.input().text_input_active());
    f.input().type("x");
    f.t.runtime.frame();
    EXPECT_EQ(f.search->text(), "Pitë");
    EXPECT_EQ(f.other->text(), "x");

    // A focused field whose object is not active in the tree takes nothing.
    auto* closed = f.t.at("/Closed/Field").get<TextField>();
    closed->Focus();
    EXPECT_FALSE(f.other->Focused);
    f.input().type("y");
    f.t.runtime.frame();
    EXPECT_EQ(closed->text(), "");
    EXPECT_EQ(f.other->text(), "x");

    closed->Blur();
    EXPECT_FALSE(f.input().text_input_active());
    f.input().type("z");
    f.t.runtime.frame();
    EXPECT_EQ(f.search->text() + f.other->text() + closed->text(), "Pitëx");

    // A focused field that goes lets go of the keyboard.
    f.search->Focus();
    f.t.at("/Search").destroy();
    f.t.runtime.frame();
    EXPECT_FALSE(f.input().text_input_active());
}

TEST(TextField, EditingKeysAndOnScreenKeysEditWholeCharacters) {
    Fixture f;
    f.press("Focus");
    // In the order typed: the Backspace takes the "b", not the "ë" typed after it.
    f.input().type("ab");
    f.input().press_key(EditKey::Backspace);
    f.input().type("ë");
    f.t.runtime.frame();
    EXPECT_EQ(f.search->text(), "aë");

    // Two-byte letters go one at a time; erasing an empty field changes nothing.
    f.press("C");
    EXPECT_EQ(f.search->text(), "aëç");
    std::uint64_t changes = f.search->changes();
    for (const char* left : {"aë", "a", "", ""}) {
        f.press("Erase");
        EXPECT_EQ(f.search->text(), left);
    }
    EXPECT_EQ(f.search->changes(), changes + 3);
    f.press("Clear");
    EXPECT_EQ(f.search->changes(), changes + 3);

    // Enter submits and lets go of the keyboard: what follows it in the frame is not taken.
    f.press("E");
    f.input().press_key(EditKey::Enter);
    f.input().type("z");
    f.input().press_key(EditKey::Backspace);
    f.t.runtime.frame();
    EXPECT_EQ(f.search->text(), "ë");
    EXPECT_EQ(f.search->submits(), 1u);
    EXPECT_FALSE(f.search->Focused);
    EXPECT_FALSE(f.input().text_input_active());
    EXPECT_EQ(f.label("/Search/Shown").text, "ë");

    // On-screen keys work without the keyboard; the on-screen submit key counts as Enter.
    f.press("E");
    f.press("Go");
    EXPECT_EQ(f.search->text(), "ëë");
    EXPECT_EQ(f.search->submits(), 2u);
    f.press("Clear");
    EXPECT_EQ(f.label("/Search/Shown").text, "Kërko");
}

TEST(TextField, LengthIsBoundInCharactersAndTextThatIsNotUtf8IsDroppedWhole) {
    Fixture f;  // MaxLength 5
    f.search->Type("ëëëëëëë");
    EXPECT_EQ(f.search->text(), "ëëëëë");
    f.search->Type("a");
    EXPECT_EQ(f.search->text(), "ëëëëë");
    f.search->set_text("abcdefgh");
    EXPECT_EQ(f.search->text(), "abcde");
    f.search->set_text("a\nb\tc\x7F");  // a one-line field leaves control characters out
    EXPECT_EQ(f.search->text(), "abc");
    f.search->set_text("😀ë");  // four bytes, one character
    f.search->Type("1234");
    EXPECT_EQ(f.search->text(), "😀ë123");

    const char* bad[] = {
        "x\xC3",              // cut short
        "\xC3(",              // a lead byte without its continuation
        "\x80",               // a continuation alone
        "\xC0\xAF",           // overlong
        "\xED\xA0\x80",       // a surrogate
        "\xF4\x90\x80\x80",   // past U+10FFFF
        "\xFF",
    };
    f.search->Clear();
    std::uint64_t changes = f.search->changes();
    for (const char* s : bad) {
        f.search->Type(s);
        f.search->set_text(s);
        EXPECT_EQ(f.search->text(), "") << s;
    }
    EXPECT_EQ(f.search->changes(), changes);
    EXPECT_EQ(f.t.warnings().size(), 2 * std::size(bad));
    EXPECT_EQ(f.t.warnings().front(), "W: TextField.Type: the text is not UTF-8; it is dropped");

    // From the keyboard too: the bad run goes, the good ones around it stay.
    f.search->Focus();
    f.input().type("a");
    f.input().press_key(EditKey::Backspace);
    f.input().type("b\xE2\x82");
    f.input().press_key(EditKey::Backspace);
    f.input().type("c");
    f.t.runtime.frame();
    EXPECT_EQ(f.search->text(), "c");
}
