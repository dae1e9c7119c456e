/*
 * Cuts a path at its last slash, keeping "/" for "/a".
 */
#include "platform/Files.h"

namespace platform {

std::string Files::directory_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace platform
