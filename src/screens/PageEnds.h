#pragma once
// A paging screen's buttons drawn as they can act: a button that a press would leave without
// effect (previous on the first page, next past the last) looks disabled and takes no press.
// The viewer is the object of a lesson viewer, a quiz screen, a practice test or an exam paper
// viewer, and each is read with the bounds of its own paging. The page is read on every frame,
// so the buttons follow paging, a new start and anything else that moves it, whoever caused it.
#include <cstdint>
#include <optional>

#include "platform/Component.h"
#include "platform/Geometry.h"

class PageEnds : public platform::Component {
public:
    // The scene object of the screen that pages.
    platform::SceneObject* Viewer = nullptr;
    // Each button, optional (one not set is left alone): its image view is its fill, the first
    // text label among it its label, its control the one a press reaches.
    platform::SceneObject* Previous = nullptr;
    platform::SceneObject* Next = nullptr;
    platform::Colour Disabled;
    platform::Colour DisabledText;

    // Brings both buttons up to the viewer's page now.
    void Refresh();
    void frame() override { Refresh(); }

    // Whether each paging step of the screen on `viewer` would act now; none when the object
    // carries none of the paging screens.
    struct Ends {
        bool previous = false, next = false;
    };
    static std::optional<Ends> ends_of(const platform::SceneObject& viewer);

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
