#pragma once
// A lesson row whose pack ships in the package data folder at `Folder` + "/" + `Name`.
#include <string>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

class a123 : public platform::Component {
public:
    std::string Folder;
    std::string Name;

    void LoadPhotos();

    static void describe(platform::Describe<a123>& d);

private:
    MenuEntry entry();
    // The lesson importer.
    void load();

    platform::PackHandle mBundle;
};
