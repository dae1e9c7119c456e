#pragma once
// One line made of other labels: on every frame the non-empty texts of `Parts`, joined by
// `Separator`, are written to `Label` when they differ from what it shows ("Matematikë · Grupi A"
// from the subject and the group a screen writes apart).
#include <string>
#include <vector>

#include "platform/Component.h"

class JoinedText : public platform::Component {
public:
    // The scene objects whose text labels make the line, in order.
    std::vector<platform::SceneObject*> Parts;
    std::string Separator;
    // The scene object of the text label that shows the line.
    platform::SceneObject* Label = nullptr;

    // Brings the line up to its parts now.
    void Refresh();
    void frame() override { Refresh(); }

    static void describe(platform::Describe<JoinedText>& d);
};
