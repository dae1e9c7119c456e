// Link names come from storage links in scene files and remote settings: the cut never reaches
// outside the link, and a name judged to stay in its folder cannot climb out of it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "packs/LinkName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view uri(reinterpret_cast<const char*>(data), size);
    auto name = link_name(uri);
    if (name && (name->empty() || uri.find(*name) == std::string_view::npos)) __builtin_trap();
    // Both what a link names and the raw input as a path, since pack names also come unlinked.
    for (const std::string& candidate : {name ? with_slashes(*name) : std::string(), std::string(uri)}) {
        if (with_backslashes(candidate).find('/') != std::string::npos) __builtin_trap();
        if (!stays_in_folder(candidate)) continue;
        // Judged by the file system's own reading of the path, with "\" as a separator too.
        std::string slashes = candidate;
        for (char& c : slashes)
            if (c == '\\') c = '/';
        std::filesystem::path p(slashes);
        std::filesystem::path normal = p.lexically_normal();
        if (candidate.empty() || candidate.find('\0') != std::string::npos || p.is_absolute() ||
            normal.empty() || *normal.begin() == ".." || *normal.begin() == ".")
            __builtin_trap();
        for (const auto& part : p)
            if (part == "..") __builtin_trap();
    }
    return 0;
}
