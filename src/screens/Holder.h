#pragma once
// A practice-test list row whose pages are held in the scene: a press sorts them by name, hands
// them with the answer key to the practice test and starts it in the mode the test already has.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"

namespace platform {
class Collation;
}  // namespace platform

class Holder : public platform::Component {
public:
    std::vector<platform::Image> Pytjet;
    std::vector<std::int32_t> missingPoints;
    std::string pergjigjet;

    // Orders two page images by name under the device's locale.
    class GeeK {
    public:
        explicit GeeK(const platform::Collation& collation) : collation_(&collation) {}
        int Compare(const platform::Image& x, const platform::Image& y) const;

    private:
        const platform::Collation* collation_;
    };

    // Sorts the row's pages, fills the practice test from its first page and starts it.
    void ButtonClick();

    static void describe(platform::Describe<Holder>& d);
};
