// Points files come in packs: any text parses to one of the three outcomes, and a complete
// parse says the same when written back out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packs/PointsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    PointsParse p = parse_points_file(text);
    switch (p.status) {
    case PointsParse::Status::Bad:
        if (p.error.empty() || p.points.math != 0 || !p.points.missingPoints.empty()) __builtin_trap();
        break;
    case PointsParse::Status::BaseOnly:
        if (p.error.empty() || !p.points.missingPoints.empty()) __builtin_trap();
        break;
    case PointsParse::Status::Complete: {
        if (!p.error.empty() || p.points.missingPoints.empty()) __builtin_trap();
        std::string again = std::to_string(p.points.math) + "#";
        for (std::size_t i = 0; i < p.points.missingPoints.size(); ++i)
            again += (i ? "," : "") + std::to_string(p.points.missingPoints[i]);
        PointsParse q = parse_points_file(again);
        if (!q.complete() || q.points.math != p.points.math || q.points.missingPoints != p.points.missingPoints)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
