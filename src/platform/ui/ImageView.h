#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

namespace platform {

// Draws an image tinted by a colour (or, without an image, a plain colour), filled from the
// left up to a fraction of its width.
class ImageView : public Component {
public:
    Image image;
    Colour colour;
    float fill = 1.0f;
    // Rounded corners, in interface units, for views drawn as plain colour.
    float corner_radius = 0;

    void set_fill(float f) { fill = f; }
    // Sets the layout rectangle's size delta to the image's natural size.
    void resize_to_natural_size();
    // Puts this view's image on the image view at `path` (a page shown again elsewhere, such
    // as a full-screen view); nothing else of that view changes.

    static void describe(Describe<ImageView>& d);
};

}  // namespace platform
