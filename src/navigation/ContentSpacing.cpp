/*
 * Applies one of four fixed margin sets, split between a layout group and the screen that fits the
 * page. Each public operation passes its numbers to lesson or quiz, which pads the group through
 * pad and then stores the pixel margin on the screen found in the scene. An unset group stops the
 * operation before the screen is touched.
 */
#include "navigation/ContentSpacing.h"

#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "screens/PhotoManager.h"
#include "screens/QuizManager.h"

// `operation` and `field` are used just for the check, which names what was being done and what
// was missing.
bool ContentSpacing::pad(platform::VerticalLayoutGroup* group, const char* operation, const char* field,
                         const Layout& l) {
    if (!is_set(group, operation, field)) return false;
    group->padding_left = l.left;
    group->padding_right = l.right;
    group->padding_top = l.top;
    group->padding_bottom = l.bottom;
    return true;
}

// The padding stays applied when the screen is missing: the lookup comes after it.
void ContentSpacing::lesson(const char* operation, const Layout& l) {
    if (!pad(photo_content, operation, "photo_content", l)) return;
    if (auto* viewer = scene().require<PhotoManager>()) viewer->pixels = l.pixels;
}

void ContentSpacing::quiz(const char* operation, const Layout& l) {
    if (!pad(quiz_content, operation, "quiz_content", l)) return;
    // Stores the margin without asking for a new fit; OrientationManager's ImageSizeQuiz makes
    // that request.
    if (auto* screen = scene().require<QuizManager>()) screen->pixels = l.pixels;
}

void ContentSpacing::photo_portrait() { lesson("photo_portrait", {0, 0, 60, 40, 10}); }

// The values fill Layout in declaration order: left 0, right 80, top 60, bottom 80, pixels 80.
// Reordering its members would silently shift all four sets.
void ContentSpacing::photo_landscape() { lesson("photo_landscape", {0, 80, 60, 80, 80}); }

void ContentSpacing::quiz_portrait() { quiz("quiz_portrait", {0, 0, 40, 40, 10}); }

void ContentSpacing::quiz_landscape() { quiz("quiz_landscape", {0, 80, 60, 80, 80}); }

void ContentSpacing::describe(platform::Describe<ContentSpacing>& d) {
    d.name("ContentSpacing")
        .field<&ContentSpacing::photo_content>("photo_content")
        .field<&ContentSpacing::quiz_content>("quiz_content")
        .op<&ContentSpacing::photo_portrait>("photo_portrait")
        .op<&ContentSpacing::photo_landscape>("photo_landscape")
        .op<&ContentSpacing::quiz_portrait>("quiz_portrait")
        .op<&ContentSpacing::quiz_landscape>("quiz_landscape");
}
