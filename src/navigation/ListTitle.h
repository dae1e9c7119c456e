#pragma once
// The title of the bar the category lists share: the title of the list on view. The lists are
// shown by more than one path (the menu's cards, swipes, the way back from a study screen), so
// the title follows what is shown instead of being set by each path.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace platform {
class TextLabel;
}  // namespace platform

class ListTitle : public platform::Component {
public:
    // The category lists, and the title of each at the same position.
    std::vector<platform::SceneObject*> Lists;
    std::vector<std::string> Titles;
    // The bar's title.
    platform::TextLabel* Label = nullptr;

    void started() override;
    // Gives the label the title of the first list that is shown; with none shown it stays.
    void frame() override;

    static void describe(platform::Describe<ListTitle>& d);

private:
    bool ready_ = false;
};
