#pragma once
// A list row as an item of study: its name is the item's name in the progress store. A press
// tells the screen the row opens which item comes (`Open`), and `ProgressBadges` writes how far
// the student has come with it into the row's badge label.
#include <string>

#include "platform/Component.h"

class ProgressItem : public platform::Component {
public:
    // The study screen the row opens (the object carrying its StudyProgress).
    platform::SceneObject* Screen = nullptr;
    // The row's badge: a text label, written by the list's ProgressBadges.
    platform::SceneObject* Badge = nullptr;
    // The subject the item belongs to, as the lists name it; the search groups and filters by it.
    std::string Subject;

    void Open();

    static void describe(platform::Describe<ProgressItem>& d);
};
