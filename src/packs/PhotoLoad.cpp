/*
 * Connects a lesson row to the shared download and import routines. Creation subscribes to the
 * remote settings, and applying them refreshes the base URL. A press hands press_entry a MenuEntry
 * whose importer passes the held pack to import_lesson.
 */
#include "packs/PhotoLoad.h"

#include "packs/LessonImport.h"
#include "platform/Registry.h"
#include "shell/RemoteSettingsReader.h"

void PhotoLoad::created() {
    subscribe_and_fetch(*this, [this] { ApplyRemote(); });
}

void PhotoLoad::ApplyRemote() { config_url = remote_base_url(*this, isIOS); }

void PhotoLoad::LoadPhotos() { press_entry(entry()); }

// The result points at this object's own fields and captures `this`, so it must not be used after
// the component is gone.
MenuEntry PhotoLoad::entry() {
    MenuEntry e;
    e.kind = EntryKind::PhotoLoad;
    e.self = this;
    e.bundle = &mBundle;
    e.Folder = &Folder;
    e.Name = &Name;
    e.config_url = &config_url;
    e.stored_name = &myName;
    e.loading = &loading;
    e.importer = [this] { load(); };
    return e;
}

void PhotoLoad::load() { import_lesson(*this, mBundle, loading); }

void PhotoLoad::describe(platform::Describe<PhotoLoad>& d) {
    d.name("PhotoLoad")
        .field<&PhotoLoad::Folder>("Folder")
        .field<&PhotoLoad::Name>("Name")
        .field<&PhotoLoad::isIOS>("isIOS")
        .field<&PhotoLoad::config_url>("config_url")
        .state<&PhotoLoad::myName>("myName")
        .state<&PhotoLoad::loading>("loading")
        .state<&PhotoLoad::mBundle>("mBundle")
        .op<&PhotoLoad::LoadPhotos>("LoadPhotos");
}
