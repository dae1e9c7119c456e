#pragma once
// The words a search found, marked on the page: translucent boxes over the page's image view,
// shown while that page is on view. They go when the page turns away, and are forgotten when
// the screen leaves the view, so a page seen later is not marked by an old search.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Search.h"

namespace platform {
class ImageView;
}  // namespace platform

class PageMarks : public platform::Component {
public:
    // The screen's page: marks show while its image is the marked page.
    platform::ImageView* Page = nullptr;
    // The mark objects, children of the page's object, each with an image view; their layout
    // rectangles are set from the boxes. Boxes beyond the last mark are not shown.
    std::vector<platform::SceneObject*> Marks;

    // Marks `boxes` (fractions of the page image) on the page named `entry`.
    void show(std::string entry, std::vector<platform::SearchBox> boxes);
    void clear();
    // How many marks are on view now.
    std::size_t shown() const { return shown_; }
    const std::string& entry() const { return entry_; }
    void frame() override;

    static void describe(platform::Describe<PageMarks>& d);

private:
    void place(bool on_view);

    std::string entry_;
    std::vector<platform::SearchBox> boxes_;
    std::size_t shown_ = 0;
    std::int64_t last_frame_ = -2;
};
