/*
 * Gives an image view its image's pixel dimensions on request and registers its fields and
 * operations.
 */
#include "platform/ui/ImageView.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/LayoutRect.h"

namespace platform {

// Does nothing without a layout rectangle or an image. The size delta equals the final size only
// where the anchors coincide; stretched anchors add their span.
void ImageView::resize_to_natural_size() {
    if (LayoutRect* r = object().rect(); r && image)
        r->size_delta = {static_cast<float>(image.width()), static_cast<float>(image.height())};
}

void ImageView::describe(Describe<ImageView>& d) {
    d.name("ImageView")
        .field<&ImageView::image>("image")
        .field<&ImageView::colour>("colour")
        .field<&ImageView::fill>("fill")
        .field<&ImageView::corner_radius>("corner_radius")
        .op<&ImageView::set_fill>("set_fill")
        .op<&ImageView::resize_to_natural_size>("resize_to_natural_size");
}

}  // namespace platform
