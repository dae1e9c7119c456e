#pragma once
// A practice-test row whose pack ships in the package data folder, under `folder`, named by the
// link name of `mUri`. Its importer comes with the practice test: until then a press ends
// holding the pack.
#include <string>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

namespace platform {
template <class T>
class Describe;
}  // namespace platform

class Load : public platform::Component {
public:
    std::string mUri;
    std::string folder;

    void LoadPhotos();

    static void describe(platform::Describe<Load>& d);

private:
    MenuEntry entry();

    std::string name;
    platform::PackHandle mBundle;
};
