#pragma once
// An exam-paper row whose pack ships in the package data folder at the link name of `mUri`,
// each "%2F" a folder separator. Its importer splits the pack into question and solution pages
// for the paper viewer and brings the viewer forward on "testet-foto".
#include <string>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

class FilesSet : public platform::Component {
public:
    std::string mUri;

    void LoadPhotos();

    static void describe(platform::Describe<FilesSet>& d);

private:
    MenuEntry entry();
    // The exam-paper import, once `mBundle` holds the pack.
    void load();

    std::string name;
    platform::PackHandle mBundle;
};
