#pragma once
// The exam paper viewer: one question page of a past paper at a time, fitted to its scroll
// view, with a solution control for a page that has a worked solution page and a back control
// while that solution is shown; two zoom steps as on the practice test.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"

namespace platform {
class ImageView;
}  // namespace platform

class PhotoPytjet : public platform::Component {
public:
    platform::ImageView* PytjaImage = nullptr;
    platform::SceneObject* Content = nullptr;
    std::vector<platform::Image> pytjet;
    // Solution pages, each named by its solution number in decimal.
    std::vector<platform::Image> zgjidhjet;
    platform::SceneObject* target = nullptr;
    platform::SceneObject* ScrollView = nullptr;
    platform::SceneObject* help = nullptr;
    std::int32_t i = 0;
    platform::Image currentSprite;
    float ratio = 0;
    platform::SceneObject* currentParent = nullptr;
    std::int32_t math = 0;
    std::vector<std::int32_t> missingPoints;
    std::int32_t counter = 0;
    bool ZoomedIN = false;
    bool ZoomedOUT = false;
    platform::SceneObject* ex = nullptr;

    // Shows the page image view and the current question page; `i` stays as it is.
    void ButtonStart();
    // The next question page, or the page hidden after the last one.
    void Next();
    // The previous question page (the same one at 0), shown again.
    void Previous();
    // The solution page of the current question page, with the back control.
    void Help();
    // Back from a solution page to its question page.
    void Ex();
    void ZoomIn();
    void ZoomOut();
    // The current question page on the view, its solution control, then the fit.
    void SetImage();
    // The shared fit of the paper screens.
    void SetImageSize();

    static void describe(platform::Describe<PhotoPytjet>& d);

private:
    // Recounts `counter` for page i and returns its solution page, or an empty handle.
    platform::Image solution_page();
    void prefetch_around(const platform::Image& solution) const;
};
