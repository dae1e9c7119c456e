#pragma once
// Answer buttons whose letter follows their ring: on every frame the first text label in each
// button takes the colour of the button's image view. The practice test colours only the image
// views of its answer buttons; with this its letters turn with them, as the quiz's do.
#include <vector>

#include "platform/Component.h"

class AnswerTint : public platform::Component {
public:
    // The answer buttons: each with an image view (its own, or else the first one in it) and a
    // text label in it.
    std::vector<platform::SceneObject*> Buttons;

    // Brings every label up to its button's colour now.
    void Refresh();
    void frame() override { Refresh(); }

    static void describe(platform::Describe<AnswerTint>& d);
};
