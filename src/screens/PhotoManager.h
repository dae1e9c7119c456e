#pragma once
// The lesson viewer: one page of a lesson at a time, fitted to the width of its scroll view,
// with a counter, a progress slider, the title, the group and, for a page that has one, a help
// control that swaps the page for its help page and back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"

namespace platform {
class ImageView;
class ProgressSlider;
class TextLabel;
}  // namespace platform

class PhotoManager : public platform::Component {
public:
    platform::ImageView* Image = nullptr;
    platform::SceneObject* ScrollView = nullptr;
    std::vector<platform::Image> Images;
    std::vector<platform::Image> Answers;
    std::vector<std::int32_t> missingPoints;
    std::int32_t math = 0;
    bool isHelp = false;
    platform::ImageView* HelpButton = nullptr;
    std::vector<platform::Image> HelpSprite;
    platform::Image currentSprite;
    std::int32_t i = 0;
    platform::SceneObject* Content = nullptr;
    std::int32_t counter = 0;
    platform::ProgressSlider* FillBar = nullptr;
    platform::TextLabel* BarText = nullptr;
    platform::TextLabel* GroupText = nullptr;
    std::string group;
    platform::TextLabel* TitleText = nullptr;
    platform::Image titleSprite;
    platform::ImageView* TitleImage = nullptr;
    std::string title;
    // Margin taken off the scroll view's width: 10 upright, 80 in landscape.
    std::int32_t pixels = 10;

    // Starts on a freshly imported lesson: page 0, the title image 40 wide, title and group.
    void myStart();
    // Shows page i in page view, with its counter, slider and help control, and fits it.
    void SetImage();
    // One page forward (true) or back (false); nothing beyond the first or the last page.
    void Change(bool next);
    // Fits the image on show to the scroll view's width less the margin.
    void SetImageSize();
    // Scales the image on show; successive zooms multiply, a fitting undoes them.
    void Zoom(float ratio);
    // Swaps the current page for its help page, or back.
    void Help();

    static void describe(platform::Describe<PhotoManager>& d);

private:
    // SetImage and SetImageSize; false when a missing field stopped them, so that the
    // operations calling them stop too.
    bool show_page();
    bool fit();
    // The help page of page i by the stored counter, or an empty handle.
    platform::Image help_page() const;
    // Asks for the next and previous pages and the help page ahead of need.
    void prefetch_around(const platform::Image& help) const;
};
