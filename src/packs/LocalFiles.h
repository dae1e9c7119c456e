#pragma once
// A practice-test row whose pack is downloaded from its storage link `mUri` into the pack cache,
// saved and looked for under the link name (the scene object's name when the link has none).
// Its importer fills the practice test with the pack's pages and the row's answer key; the test
// keeps its draw size and mode.
#include <cstdint>
#include <string>
#include <vector>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

class LocalFiles : public platform::Component {
public:
    std::string mUri;
    std::string urdu;
    std::vector<std::int32_t> missing;

    void Load();

    static void describe(platform::Describe<LocalFiles>& d);

    // The entry as the shared routines see it (a press, or a download of its pack alone).
    MenuEntry entry();

private:
    // The practice import, once `mBundle` holds the pack.
    void load();

    platform::PackHandle mBundle;
};
