/*
 * Opens a lesson by giving press_entry an entry whose importer reads the pack held in mBundle.
 */
#include "packs/a123.h"

#include "packs/LessonImport.h"
#include "platform/Registry.h"

void a123::LoadPhotos() { press_entry(entry()); }

// The entry points at this component's own fields rather than copying them, so it must not outlive
// the component.
MenuEntry a123::entry() {
    MenuEntry e;
    e.kind = EntryKind::a123;
    e.self = this;
    e.bundle = &mBundle;
    e.Folder = &Folder;
    e.Name = &Name;
    e.importer = [this] { load(); };
    return e;
}

void a123::load() { import_lesson(*this, mBundle, nullptr); }

void a123::describe(platform::Describe<a123>& d) {
    d.name("a123")
        .field<&a123::Folder>("Folder")
        .field<&a123::Name>("Name")
        .state<&a123::mBundle>("mBundle")
        .op<&a123::LoadPhotos>("LoadPhotos");
}
