#include "packs/LocalFiles.h"

#include "platform/Registry.h"

void LocalFiles::Load() { press_entry(entry()); }

MenuEntry LocalFiles::entry() {
    MenuEntry e;
    e.kind = EntryKind::LocalFiles;
    e.self = this;
    e.bundle = &mBundle;
    e.mUri = &mUri;
    return e;
}

void LocalFiles::describe(platform::Describe<LocalFiles>& d) {
    d.field<&LocalFiles::mUri>("mUri").state<&LocalFiles::mBundle>("mBundle").op<&LocalFiles::Load>("Load");
}
