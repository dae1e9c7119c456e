#pragma once
// A short message to the student: the text goes on the text label of the first child that has
// one, the object shows, and it hides itself again after `seconds` of frames.
#include <string>

#include "platform/Component.h"

class Notice : public platform::Component {
public:
    float seconds = 3.0f;

    // Shows `text`; a notice already on view shows the new text for the full time again.
    void Show(std::string text);
    void frame() override;

    static void describe(platform::Describe<Notice>& d);

private:
    float remaining_ = 0;
};
