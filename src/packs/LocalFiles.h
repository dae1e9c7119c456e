#pragma once
// A practice-test row whose pack is downloaded from its storage link `mUri` into the pack cache,
// saved and looked for under the link name (the scene object's name when the link has none).
// Its importer comes with the practice test: until then a press ends holding the pack.
#include <string>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

namespace platform {
template <class T>
class Describe;
}  // namespace platform

class LocalFiles : public platform::Component {
public:
    std::string mUri;

    void Load();

    static void describe(platform::Describe<LocalFiles>& d);

private:
    MenuEntry entry();

    platform::PackHandle mBundle;
};
