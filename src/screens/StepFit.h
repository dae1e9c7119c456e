#pragma once
// Back to the fitted page on a paper screen (the practice test or the exam paper viewer) with
// the screen's own zoom steps: from a zoom in its zoom out, from a zoom out its zoom in, each of
// which then only fits the page again and clears its flag. A fitted page is left as it is.
#include "platform/Component.h"

class StepFit : public platform::Component {
public:
    // The scene object of the practice test or the exam paper viewer.
    platform::SceneObject* Viewer = nullptr;

    void Fit();

    static void describe(platform::Describe<StepFit>& d);
};
