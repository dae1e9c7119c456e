#pragma once
// A lesson row whose pack is downloaded into the pack cache when it is not there yet.
#include <string>

#include "packs/MenuEntry.h"
#include "platform/Component.h"
#include "platform/Packs.h"

class PhotoLoad : public platform::Component {
public:
    std::string Folder;
    std::string Name;
    // Reads the base URL from "urlIOS" instead of "urlAndroid".
    bool isIOS = false;
    // The base URL of downloads; the scene's value until the first fetch completes.
    std::string config_url;

    // Subscribes to the remote settings and asks for a fetch.
    void created() override;
    void ApplyRemote();
    // Names the pack `Folder` + "/" + `Name`, shows the loading overlay and opens the lesson.
    void LoadPhotos();

    static void describe(platform::Describe<PhotoLoad>& d);

    // The entry as the shared routines see it (a press, or a download of its pack alone).
    MenuEntry entry();

private:
    // The lesson importer.
    void load();

    std::string myName;
    platform::SceneObject* loading = nullptr;
    platform::PackHandle mBundle;
};
