/*
 * Opens a practice test from a downloaded pack. Load passes press_entry an entry that points into
 * this row, and `mBundle` is filled through it before the importer runs.
 */
#include "packs/LocalFiles.h"

#include "packs/PracticeImport.h"
#include "platform/Registry.h"

void LocalFiles::Load() { press_entry(entry()); }

// No stored_name is set, so the pack name is worked out again from `mUri` whenever it is needed.
MenuEntry LocalFiles::entry() {
    MenuEntry e;
    e.kind = EntryKind::LocalFiles;
    e.self = this;
    e.bundle = &mBundle;
    e.mUri = &mUri;
    e.importer = [this] { load(); };
    return e;
}

void LocalFiles::load() { import_practice(*this, "LocalFiles", mBundle, {&urdu, &missing}); }

void LocalFiles::describe(platform::Describe<LocalFiles>& d) {
    d.name("LocalFiles")
        .field<&LocalFiles::mUri>("mUri")
        .field<&LocalFiles::urdu>("urdu")
        .field<&LocalFiles::missing>("missing")
        .state<&LocalFiles::mBundle>("mBundle")
        .op<&LocalFiles::Load>("Load");
}
