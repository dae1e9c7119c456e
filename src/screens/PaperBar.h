#pragma once
// The exam paper screen's own state on view: which of its tabs is chosen and which page of the
// paper is shown. Both are read from the viewer and the track panels on every frame, so they
// follow a tab press, the panel switch, an import, paging and leaving alike, whoever caused it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"

class PaperBar : public platform::Component {
public:
    // The scene object of the paper viewer.
    platform::SceneObject* Viewer = nullptr;
    // The scene object of the track panels; tab k is chosen while panel k is the active one.
    platform::SceneObject* Tracks = nullptr;
    // Each tab: its image view is its fill, the first text label among it its label.
    std::vector<platform::SceneObject*> Tabs;
    platform::Colour Chosen;
    platform::Colour ChosenText;
    platform::Colour Other;
    platform::Colour OtherText;
    // The page counter's text label: "Faqja 3 / 12".
    platform::SceneObject* Counter = nullptr;
    // The tab shown chosen, -1 for none.
    std::int32_t chosen = -1;

    // Brings the tabs and the counter up to the viewer and the panels now.
    void Refresh();
    void frame() override { Refresh(); }

    // The counter's text for page `i` of `pages`: empty without pages.
    static std::string counter_text(std::int32_t i, std::size_t pages);

    static void describe(platform::Describe<PaperBar>& d);

private:
    std::int32_t active_panel() const;
    void paint_tabs();

    bool painted_ = false;
};
