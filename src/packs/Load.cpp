/*
 * Opens a practice test from a shipped pack. LoadPhotos gives press_entry pointers into this row,
 * through which the shared routine stores the pack name and the pack before it calls load.
 */
#include "packs/Load.h"

#include "packs/PracticeImport.h"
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
    e.importer = [this] { load(); };
    return e;
}

// Passing all four settings makes the import replace the draw size and mode along with the answer
// key.
void Load::load() { import_practice(*this, "Load", mBundle, {&urdu, &missing, &nrQues, &isShqip}); }

void Load::describe(platform::Describe<Load>& d) {
    d.name("Load")
        .field<&Load::mUri>("mUri")
        .field<&Load::folder>("folder")
        .field<&Load::urdu>("urdu")
        .field<&Load::missing>("missing")
        .field<&Load::nrQues>("nrQues")
        .field<&Load::isShqip>("isShqip")
        .state<&Load::name>("name")
        .state<&Load::mBundle>("mBundle")
        .op<&Load::LoadPhotos>("LoadPhotos");
}
