#pragma once
// The lesson screen's paging buttons drawn as they can act: "previous" on the first page and
// "next" on the last (both on a one-page lesson) look disabled and take no press. The page is
// read from the viewer on every frame, so the buttons follow paging, a new lesson and the help
// switch alike, whoever caused them.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Geometry.h"

class PageEnds : public platform::Component {
public:
    // The scene object of the lesson viewer.
    platform::SceneObject* Viewer = nullptr;
    // Each button: its image view is its fill, the first text label among it its label, its
    // control the one a press reaches.
    platform::SceneObject* Previous = nullptr;
    platform::SceneObject* Next = nullptr;
    platform::Colour Disabled;
    platform::Colour DisabledText;

    // Brings both buttons up to the viewer's page now.
    void Refresh();
    void frame() override { Refresh(); }

    static void describe(platform::Describe<PageEnds>& d);

private:
    struct Look {
        platform::Colour fill, text;
    };
    void paint(platform::SceneObject* button, const Look& own, bool can_act);

    // Each button's own look, taken from the scene the first time it is painted.
    Look previous_{}, next_{};
    bool taken_ = false;
};
