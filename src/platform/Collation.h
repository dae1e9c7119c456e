#pragma once
// Culture-aware, case-sensitive comparison of names under the current locale.
#include <string>

namespace platform {

class Collation {
public:
    virtual ~Collation() = default;
    // Negative, zero or positive, as a sorts before, with or after b.
    virtual int compare(const std::string& a, const std::string& b) const = 0;
};

}  // namespace platform
