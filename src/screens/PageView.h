#pragma once
// A full-screen view of the page a screen shows, for reading it up close: Open() puts the page
// of `Source` into `Image` at the width of what holds it (its scroll view) and its own aspect, brings the view's scroll
// content back to its start, sets a pinch zoom in the view back to no zoom and shows `View`;
// Close() hides it. The pinch keeps the aspect that Open() set.
#include "platform/Component.h"

namespace platform {
class ImageView;
}  // namespace platform

class PageView : public platform::Component {
public:
    // The screen's page image view, whose page is shown.
    platform::ImageView* Source = nullptr;
    // The image view inside the full-screen view's scroll view.
    platform::ImageView* Image = nullptr;
    // The full-screen view, shown by Open and hidden by Close.
    platform::SceneObject* View = nullptr;
    // The scroll view's content (its pivot at its top-left corner, as on the screens), put back
    // at its start on opening: moved to the world origin, the scroll view brings its top in.
    platform::SceneObject* Content = nullptr;

    void Open();
    void Close();

    static void describe(platform::Describe<PageView>& d);
};
