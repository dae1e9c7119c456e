#pragma once
// A practice-test row whose pack ships in the package data folder, under `folder`, named by the
// link name of `mUri`. Its importer fills the practice test with the pack's pages, the row's
// answer key, its draw size and its mode.
#include <cstdint>
#include <string>
#include <vector>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

class Load : public platform::Component {
public:
    std::string mUri;
    std::string folder;
    std::string urdu;
    std::vector<std::int32_t> missing;
    // A default the scene may override.
    std::int32_t nrQues = 20;
    bool isShqip = false;

    void LoadPhotos();

    static void describe(platform::Describe<Load>& d);

private:
    MenuEntry entry();
    // The practice import, once `mBundle` holds the pack.
    void load();

    std::string name;
    platform::PackHandle mBundle;
};
