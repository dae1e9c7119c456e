#include "packs/Load.h"

#include "platform/Registry.h"

void Load::LoadPhotos() { press_entry(entry()); }

MenuEntry Load::entry() {
    MenuEntry e;
    e.kind = EntryKind::Load;
    e.self = this;
    e.bundle = &mBundle;
    e.mUri = &mUri;
    e.folder = &folder;
    e.stored_name = &name;
    return e;
}

void Load::describe(platform::Describe<Load>& d) {
    d.field<&Load::mUri>("mUri")
        .field<&Load::folder>("folder")
        .state<&Load::name>("name")
        .state<&Load::mBundle>("mBundle")
        .op<&Load::LoadPhotos>("LoadPhotos");
}
