/*
 * Answers for empty image handles and derives thumbnails that share the original's byte source.
 */
#include "platform/Image.h"

namespace platform {

const std::string& Image::name() const {
    static const std::string none;
    return d_ ? d_->name : none;
}

const std::string& Image::resource() const {
    static const std::string none;
    return d_ ? d_->resource : none;
}

Image Image::thumbnail(int max_side) const {
    if (!d_) return {};
    const int f = shrink_factor(d_->width, d_->height, max_side);
    if (f <= 1) return *this;
    auto small = std::make_shared<ImageData>(*d_);
    // Division rounds down, but never below 1: 1000 x 1500 with max_side 400 has factor 4 and
    // becomes 250 x 375.
    small->width = d_->width / f > 0 ? d_->width / f : 1;
    small->height = d_->height / f > 0 ? d_->height / f : 1;
    small->max_side = max_side;
    return Image(std::move(small));
}

}  // namespace platform
