#include "packs/LinkName.h"

namespace {

constexpr std::string_view kSeparator = "%2F";
constexpr std::string_view kQuery = "?alt";

}  // namespace

std::optional<std::string> link_name(std::string_view uri) {
    // Without any "%2F" the cut would start two characters into the link and name a piece of
    // its scheme; such a link has no link name.
    std::size_t first = uri.find(kSeparator);
    if (first == std::string_view::npos) return std::nullopt;
    std::size_t start = first + kSeparator.size();
    std::size_t end = uri.rfind(kQuery);
    if (end == std::string_view::npos || end <= start) return std::nullopt;
    return std::string(uri.substr(start, end - start));
}

std::string with_slashes(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t k = 0; k < name.size();) {
        if (name.substr(k, kSeparator.size()) == kSeparator) {
            out += '/';
            k += kSeparator.size();
        } else {
            out += name[k++];
        }
    }
    return out;
}

std::string with_backslashes(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

bool stays_in_folder(std::string_view name) {
    // A backslash counts as a separator too, so "..\x" is refused wherever the name ends up.
    std::size_t start = 0;
    for (std::size_t k = 0; k <= name.size(); ++k) {
        if (k < name.size() && name[k] == '\0') return false;
        if (k == name.size() || name[k] == '/' || name[k] == '\\') {
            std::string_view segment = name.substr(start, k - start);
            if (segment.empty() || segment == "." || segment == "..") return false;
            start = k + 1;
        }
    }
    return true;
}
