#pragma once
// On an exam paper's list row: a press names the paper on the paper screen's bar as the row
// names it, the row's first label (the subject) as the title and its other labels, the non-empty
// ones joined by spaces (session and year), as the line under it.
#include <vector>

#include "platform/Component.h"

class PaperName : public platform::Component {
public:
    // The row's scene objects whose text labels name the paper, the subject first.
    std::vector<platform::SceneObject*> Parts;
    // The paper screen's title and the line under it.
    platform::SceneObject* Title = nullptr;
    platform::SceneObject* Subtitle = nullptr;

    void Show();

    static void describe(platform::Describe<PaperName>& d);
};
