#include "screens/PageView.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "screens/PinchZoom.h"

void PageView::Open() {
    if (!is_set(Source, "Open", "Source")) return;
    if (!is_set(Image, "Open", "Image")) return;
    if (!is_set(View, "Open", "View")) return;
    const platform::Image& page = Source->image;
    // A screen between pages (or one never started) has nothing to show up close.
    if (!page || page.width() <= 0 || page.height() <= 0) {
        log().warning("PageView.Open: the screen shows no page");
        return;
    }
    platform::SceneObject* holder = Image->object().parent();
    platform::LayoutRect* frame = holder ? holder->rect() : nullptr;
    platform::LayoutRect* rect = Image->object().rect();
    if (!is_set(frame, "Open", "the layout rectangle of Image's parent")) return;
    if (!is_set(rect, "Open", "the layout rectangle of Image")) return;
    Image->image = page;
    // The view must be active in the tree for its size to count: show it first.
    View->set_active(true);
    const float width = frame->width();
    rect->set_size({width, width * static_cast<float>(page.height()) / static_cast<float>(page.width())});
    if (Content && Content->rect()) Content->rect()->set_world_position({0, 0});
    // Each page opens at the view's width, whatever the last pinch left.
    if (auto* zoom = View->find_in_children<PinchZoom>()) zoom->targetSize = 0;
}

void PageView::Close() {
    if (!is_set(View, "Close", "View")) return;
    View->set_active(false);
}

void PageView::describe(platform::Describe<PageView>& d) {
    d.name("PageView")
        .field<&PageView::Source>("Source")
        .field<&PageView::Image>("Image")
        .field<&PageView::View>("View")
        .field<&PageView::Content>("Content")
        .op<&PageView::Open>("Open")
        .op<&PageView::Close>("Close");
}
