#pragma once
// The practice-pack import that `LocalFiles` and `Load` share: every image of the pack and the
// entry's answer data into the practice test at its first page, its page image view shown, and
// the screen brought forward on "ushtro-kuizi". The test is not started.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Packs.h"

namespace platform {
class Component;
}  // namespace platform

struct PracticeData {
    const std::string* urdu = nullptr;
    const std::vector<std::int32_t>* missing = nullptr;
    // Only `Load` carries these; `LocalFiles` leaves the test's values as they are.
    const std::int32_t* nrQues = nullptr;
    const bool* isShqip = nullptr;
};

// `kind` names the entry in the log ("Load", "LocalFiles").
void import_practice(platform::Component& entry, const char* kind, const platform::PackHandle& pack,
                     const PracticeData& data);
