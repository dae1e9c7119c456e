/*
 * Fills the lesson viewer from a pack and from the menu tree around the pressed row, then starts
 * it and switches screens. import_lesson runs straight down, and the small Importer helper carries
 * the entry and the log prefix for its lookups. Each step writes to the viewer at once, so a stop
 * part way leaves the earlier values in place.
 */
#include "packs/LessonImport.h"

#include <string>
#include <vector>

#include "navigation/UselessManager.h"
#include "packs/PageNames.h"
#include "packs/PointsFile.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"

namespace {

// Levels above the entry's object. The group sits one level below the ancestor that holds the
// header.
constexpr int kGroupAncestor = 4;
constexpr int kHeaderAncestor = 5;

// Ancestor 1 is the parent of the entry's object.
platform::SceneObject* ancestor(const platform::SceneObject& o, int k) {
    platform::SceneObject* a = o.parent();
    // For k = 4 the parent taken above is followed by three more steps; a shallower tree ends the
    // walk early with null.
    for (int n = 1; n < k && a; ++n) a = a->parent();
    // The interface root is no part of the menu tree.
    return a && a->parent() ? a : nullptr;
}

struct Importer {
    platform::Component& entry;
    const std::string who;

    void fault(const std::string& what) const { entry.log().warning(who + what); }

    // The viewer for a step that stops without it (logged).
    PhotoManager* viewer() const { return entry.scene().require<PhotoManager>(); }

    // The header of the lesson's menu: child 0 of ancestor 5.
    platform::SceneObject* header() const {
        platform::SceneObject* a = ancestor(entry.object(), kHeaderAncestor);
        // The comma logs the fault and returns null in one statement.
        if (!a) return fault("the menu row has no ancestor 5"), nullptr;
        platform::SceneObject* h = a->child(0);
        if (!h) fault("ancestor 5 (\"" + a->name() + "\") has no header child");
        return h;
    }
};

}  // namespace

void import_lesson(platform::Component& entry, const platform::PackHandle& pack, platform::SceneObject* overlay) {
    // The prefix comes from the entry's own type, so a type named "a123" logs as "a123.load: ".
    Importer in{entry, entry.type().name + ".load: "};
    if (!pack) return in.fault("no pack is held");
    PageSplit split = split_pages(pack->images());
    PhotoManager* viewer = in.viewer();
    if (!viewer) return;
    viewer->Images = std::move(split.pages);

    // Guarded: the help pages, then the points file.
    if (PhotoManager* v = entry.scene().find<PhotoManager>()) v->Answers = std::move(split.help);
    if (PhotoManager* v = entry.scene().find<PhotoManager>()) apply_points_file(*pack, v->math, v->missingPoints);

    platform::SceneObject* head = in.header();
    if (!head) return;
    // The order of the header's children matters: child 0 carries the title image and child 1 the
    // title label.
    platform::SceneObject* title_object = head->child(1);
    auto* title = title_object ? title_object->get<platform::TextLabel>() : nullptr;
    if (!title) return in.fault("the header \"" + head->name() + "\" has no text label on child 1");
    // The viewer is looked up anew before each group of writes, and a lookup that finds none ends
    // the import there.
    if (!(viewer = in.viewer())) return;
    viewer->title = title->text;

    platform::SceneObject* group = ancestor(entry.object(), kGroupAncestor);
    if (!group) return in.fault("the menu row has no ancestor 4");
    if (!(viewer = in.viewer())) return;
    viewer->group = group->name();

    platform::SceneObject* image_object = head->child(0);
    auto* title_image = image_object ? image_object->get<platform::ImageView>() : nullptr;
    if (!title_image) return in.fault("the header \"" + head->name() + "\" has no image view on child 0");
    if (!(viewer = in.viewer())) return;
    if (!viewer->TitleImage) return in.fault("the lesson viewer's TitleImage is not set");
    viewer->TitleImage->image = title_image->image;
    viewer->titleSprite = title_image->image;

    if (!(viewer = in.viewer())) return;
    // Starts the viewer only after its pages, title, group and title image are all in place.
    viewer->myStart();

    if (overlay) overlay->set_active(false);

    // Looked up on the row's own object, not in the scene, so the row decides which pair of
    // objects is swapped.
    auto* useless = entry.object().get<UselessManager>();
    if (!useless) return in.fault("the menu row \"" + entry.object().name() + "\" has no UselessManager");
    useless->Button();
}
