#include "packs/FilesSet.h"

#include "platform/Registry.h"

void FilesSet::LoadPhotos() { press_entry(entry()); }

MenuEntry FilesSet::entry() {
    MenuEntry e;
    e.kind = EntryKind::FilesSet;
    e.self = this;
    e.bundle = &mBundle;
    e.mUri = &mUri;
    e.stored_name = &name;
    return e;
}

void FilesSet::describe(platform::Describe<FilesSet>& d) {
    d.field<&FilesSet::mUri>("mUri")
        .state<&FilesSet::name>("name")
        .state<&FilesSet::mBundle>("mBundle")
        .op<&FilesSet::LoadPhotos>("LoadPhotos");
}
