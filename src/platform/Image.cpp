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

}  // namespace platform
