#pragma once
// An exam-paper list row whose question and solution pages are held in the scene: a press
// sorts them by name and hands them to the paper viewer, which the scene then shows.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"

namespace platform {
class Collation;
}  // namespace platform

class PytjetHolder : public platform::Component {
public:
    std::vector<platform::Image> Pytjet;
    std::int32_t math = 0;
    std::vector<std::int32_t> missingPoints;
    std::vector<platform::Image> Zgjidhjet;

    // Orders two page images by name under the device's locale.
    class GeeK {
    public:
        explicit GeeK(const platform::Collation& collation) : collation_(&collation) {}
        int Compare(const platform::Image& x, const platform::Image& y) const;

    private:
        const platform::Collation* collation_;
    };

    // Sorts the row's pages, then fills the paper viewer with them from its first page.
    void ButtonClick();

    static void describe(platform::Describe<PytjetHolder>& d);
};
