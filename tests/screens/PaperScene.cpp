/*
 * Turns a Paper into scene JSON, gives each named page an image file, loads the scene in a test
 * runtime and drives it with small scripts. The constructor fixes the order: sizes are completed,
 * the files written, the scene loaded, and then the viewer component is looked up in it. After
 * that, tests act through press and call, which report whether the script ran, and read the result
 * through the small getters. Those that describe the page go through the viewer pointer, so they
 * need a Paper with its viewer left on.
 */
#include "screens/PaperScene.h"

#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "screens/PhotoPytjet.h"
#include "support/ImageFixtures.h"

namespace testing_support {

namespace {

// One object with a Control bound to a single operation on /Paper/Viewer. The argument is pasted
// in as raw JSON, so a string would have to bring its own quotes, and an empty one leaves the key
// out.
std::string control(const std::string& name, const std::string& type, const std::string& op,
                    const std::string& arg = "", bool active = true) {
    return "{\"name\": \"" + name + "\", \"active\": " + (active ? "true" : "false") +
           ", \"rect\": {}, \"components\": [{\"type\": \"Control\", \"bindings\": [{\"target\": \"/Paper/Viewer\", "
           "\"type\": \"" + type + "\", \"op\": \"" + op + "\"" + (arg.empty() ? "" : ", \"arg\": " + arg) + "}]}]}";
}

}  // namespace

std::string paper_scene(const Paper& p) {
    std::string viewer_components = R"({"type": "Switcher", "anime": "/Panels"})";
    // Without the viewer the object still carries its Switcher, but the viewer pointer stays null.
    if (p.viewer)
        viewer_components += R"(, {"type": "PhotoPytjet", "PytjaImage": "/Paper/Holder/Page",
      "Content": "/Paper/Scroll/Content", "pytjet": )" + quoted_list(p.pages) +
                             R"(, "zgjidhjet": )" + quoted_list(p.solutions) +
                             R"(, "target": "/Paper/Target", "ScrollView": "/Paper/Scroll", "help": "/Paper/Help",
      "currentParent": "/Paper/Holder", "math": )" + std::to_string(p.math) +
                             R"(, "missingPoints": )" + int_list(p.missing) + R"(, "ex": "/Paper/Ex"})";
    std::string controls;
    if (p.viewer) {
        // Both start inactive, so a test sees them only once the viewer has turned them on.
        controls += ", " + control("Help", "PhotoPytjet", "Help", "", false) + ", " +
                    control("Ex", "PhotoPytjet", "Ex", "", false);
        for (const auto& [name, op] : std::vector<std::pair<std::string, std::string>>{
             {"Next", "Next"}, {"Prev", "Previous"}, {"Start", "ButtonStart"}, {"ZoomIn", "ZoomIn"}, {"ZoomOut", "ZoomOut"}})
            controls += ", " + control(name, "PhotoPytjet", op);
    }
    // The sizes lead the fit into both branches: at 1080 wide a 1000 x 1500 page is 1620 high,
    // over the target's 1400, while an 800 x 400 solution is 540 and fits. Content starts off the
    // origin so that putting it back can be seen.
    return R"({"objects": [
  {"name": "Panels", "components": [{"type": "AnimationController", "states": [{"name": "rest"},
     {"name": "testet-foto", "length": 0.5}, {"name": "menu", "length": 0.5}]}]},
  {"name": "Paper", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1500.0]},
     "components": [{"type": "ScrollView", "content": "/Paper/Scroll/Content", "viewport": "/Paper/Scroll", "horizontal": false}],
     "children": [{"name": "Content", "rect": {"position": [30.0, -70.0, 0.0], "size_delta": [1080.0, 4000.0]}}]},
    {"name": "Holder", "rect": {"size_delta": [1080.0, 1500.0]},
     "children": [{"name": "Page", "active": false, "rect": {}, "components": [{"type": "ImageView"}]}]},
    {"name": "Target", "rect": {"position": [0.0, -20.0, 0.0], "size_delta": [1080.0, 1400.0]}},
    {"name": "Viewer", "components": [)" + viewer_components + "]}" + controls + R"(]})" + p.extra + R"(
]})";
}

PaperScreen::PaperScreen(const Paper& p, std::map<std::string, platform::Vec2> sizes)
    : t([&](engine::RuntimeOptions& o) { o.locale = p.locale; }) {
    // An entry already there is kept, so the caller's sizes win, and a name used for both a page
    // and a solution gets the page's size.
    for (const auto& page : p.pages) sizes.try_emplace(page, platform::Vec2{1000, 1500});
    for (const auto& s : p.solutions) sizes.try_emplace(s, platform::Vec2{800, 400});
    for (const auto& [name, size] : sizes)
        write_file(t.builtins / (name + ".png"),
                   png_header_only(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y)));
    t.load(paper_scene(p));
    if (p.viewer) viewer = t.at("/Paper/Viewer").get<PhotoPytjet>();
}

bool PaperScreen::press(const std::vector<std::string>& names) {
    std::string script;
    for (const auto& n : names) script += "press /Paper/" + n + "\n";
    return t.play(script).code == 0;
}

bool PaperScreen::call(const std::string& line) { return t.play(line + "\n").code == 0; }

// Names the image the page holds even while the page is hidden; page_active tells whether it is
// switched on.
std::string PaperScreen::shown() { return viewer->PytjaImage->image.name(); }
bool PaperScreen::page_active() { return viewer->PytjaImage->object().active_self(); }
bool PaperScreen::help_shown() { return t.at("/Paper/Help").active_self(); }
bool PaperScreen::ex_shown() { return t.at("/Paper/Ex").active_self(); }
platform::Vec2 PaperScreen::page_size() { return viewer->PytjaImage->object().rect()->size_delta; }
// Shows which way the fit went: "Content" for a page taller than the target or zoomed in, "Holder"
// for one that fits.
std::string PaperScreen::page_parent() { return viewer->PytjaImage->object().parent()->name(); }
std::string PaperScreen::panel_state() {
    return t.at("/Panels").get<platform::AnimationController>()->current_state();
}

}  // namespace testing_support
