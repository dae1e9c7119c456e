/*
 * Builds the practice scene as JSON text and drives it through scripted presses. The constructor
 * writes one image per page, loads the scene that names them and keeps a pointer to its PhotoTest.
 * Presses go by object path to bound controls, and the page on view is read back from the image's
 * name, so page names, object paths and letter order have to agree across the helpers.
 */
#include "screens/PracticeScene.h"

#include <utility>

#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "screens/PhotoTest.h"
#include "support/ImageFixtures.h"

namespace testing_support {

namespace {

// The position of a letter is also the argument its button passes to Answer, so key, labels and
// button paths share this order.
const char* const kLetters = "ABCD";

// Pads to two digits, so 3 gives "p03" and 12 gives "p12"; page() relies on a single character
// before the number.
std::string page_name(int k) { return (k < 10 ? "p0" : "p") + std::to_string(k); }

// `arg` is pasted in as raw JSON, so a string argument needs its own quotes; when empty, the "arg"
// key is left out.
std::string control(const std::string& name, const std::string& op, const std::string& arg = "") {
    return R"({"name": ")" + name + R"(", "rect": {}, "components": [{"type": "Control", "bindings": [{"target": "/Practice/Test", "type": "PhotoTest", "op": ")" +
           op + "\"" + (arg.empty() ? "" : ", \"arg\": " + arg) + "}]}]}";
}

}  // namespace

std::string practice_scene(const PracticePaper& p) {
    std::vector<std::string> names;
    std::string key;
    for (int k = 0; k < p.pages; ++k) {
        names.push_back(page_name(k));
        // Key entries count from 1 while page names count from 0: three pages give "1A,2B,3C" for
        // p00, p01 and p02.
        key += (k ? "," : "") + std::to_string(k + 1) + kLetters[k % 4];
    }
    std::string buttons;
    // Each ring starts blue, which is none of the test's Right, Wrong or firstColor, so a colour
    // set by the test is distinguishable from the loaded one.
    for (int k = 0; k < 4; ++k)
        buttons += std::string(k ? ", " : "") + R"({"name": ")" + kLetters[k] +
                   R"(", "rect": {}, "components": [{"type": "ImageView", "colour": [0.0, 0.0, 1.0, 1.0]},
           {"type": "Control", "bindings": [{"target": "/Practice/Test", "type": "PhotoTest", "op": "Answer", "arg": )" +
                   std::to_string(k) + R"(}]}],
         "children": [{"name": "Letter", "components": [{"type": "TextLabel", "text": ")" + kLetters[k] +
                   R"(", "colour": [0.0, 0.0, 0.5, 1.0]}]}]})";
    std::string controls;
    // Each pair is object name, then operation; they differ for "Prev" and "Start", and press()
    // takes the object name.
    for (const auto& [name, op] : std::vector<std::pair<std::string, std::string>>{
             {"Next", "Next"}, {"Prev", "Previous"}, {"Start", "ButtonStart"}, {"ZoomIn", "ZoomIn"}, {"ZoomOut", "ZoomOut"}})
        controls += ", " + control(name, op);
    // The controls join the children of Practice, which gives them paths such as "/Practice/Next",
    // while `extra` lands beside Practice at the top level.
    return R"({"objects": [
  {"name": "Practice", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Practice/Scroll/Content", "viewport": "/Practice/Scroll", "horizontal": false}],
     "children": [{"name": "Content", "rect": {"position": [30.0, -70.0, 0.0], "size_delta": [1080.0, 4000.0]}}]},
    {"name": "Holder", "rect": {"size_delta": [1080.0, 1500.0]},
     "children": [{"name": "Page", "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Target", "rect": {"position": [0.0, -20.0, 0.0], "size_delta": [1080.0, 1400.0]}},
    {"name": "Buttons", "rect": {}, "children": [)" + buttons + R"(]},
    {"name": "Cover", "rect": {}}, {"name": "NextPanel", "rect": {}}, {"name": "PrevPanel", "rect": {}},
    {"name": "End", "active": false, "rect": {}, "children": [
      {"name": "Gauge", "rect": {}, "components": [{"type": "ImageView"}]},
      {"name": "Label", "components": [{"type": "TextLabel"}]}]},
    {"name": "EndShqip", "active": false, "rect": {}},
    {"name": "Test", "components": [{"type": "PhotoTest", "PytjaImage": "/Practice/Holder/Page",
      "Content": "/Practice/Scroll/Content", "pytjet": )" + quoted_list(names) + R"(, "target": "/Practice/Target",
      "ScrollView": "/Practice/Scroll", "currentParent": "/Practice/Holder", "missingPoints": [], "urdu": ")" + key + R"(",
      "buttons": ["/Practice/Buttons/A", "/Practice/Buttons/B", "/Practice/Buttons/C", "/Practice/Buttons/D"],
      "Right": [0.0, 1.0, 0.0, 1.0], "Wrong": [1.0, 0.0, 0.0, 1.0], "firstColor": [1.0, 1.0, 1.0, 1.0],
      "nrQues": )" + std::to_string(p.nrQues) + R"(, "isShqip": )" + (p.in_order ? "true" : "false") + R"(,
      "RightAnss": ["/Practice/Cover", "/Practice/NextPanel", "/Practice/PrevPanel"], "EndScreen": "/Practice/End",
      "EndImage": "/Practice/End/Gauge", "EndText": "/Practice/End/Label", "EndScreenShqip": "/Practice/EndShqip"}]})" +
           controls + R"(]})" + p.extra + R"(
]})";
}

PracticeScreen::PracticeScreen(const PracticePaper& p, const std::function<void(engine::RuntimeOptions&)>& adjust)
    : t(adjust) {
    // The images go in before the load because the scene refers to them by name; a header is
    // enough to give each its size.
    for (int k = 0; k < p.pages; ++k) write_file(t.builtins / (page_name(k) + ".png"), png_header_only(1000, 1500));
    t.load(practice_scene(p));
    test = t.at("/Practice/Test").get<PhotoTest>();
}

bool PracticeScreen::press(const std::vector<std::string>& names) {
    std::string script;
    // A one-character name is taken as an answer letter, so "C" becomes index 2 and
    // "/Practice/Buttons/C"; longer names are objects directly under Practice.
    for (const auto& n : names) script += "press " + (n.size() == 1 ? button(n[0] - 'A') : "/Practice/" + n) + "\n";
    return t.play(script).code == 0;
}

// `k` must be 0 to 3, as it is not checked.
std::string PracticeScreen::button(int k) { return std::string("/Practice/Buttons/") + kLetters[k]; }

// Drops the "p" and parses the rest as decimal, so "p08" gives 8; it throws if the image has no
// such name, so a page must be on view.
int PracticeScreen::page() { return std::stoi(test->PytjaImage->image.name().substr(1)); }

platform::Vec2 PracticeScreen::page_size() { return test->PytjaImage->object().rect()->size_delta; }

}  // namespace testing_support
