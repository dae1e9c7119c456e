#include "screens/PhotoManager.h"

#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "screens/HelpNumber.h"
#include "screens/PageFit.h"
#include "screens/PageStep.h"

namespace {

// The help control's container; never the interface root, for a control placed at the top.
platform::SceneObject* container_of(const platform::ImageView& button) {
    platform::SceneObject* parent = button.object().parent();
    return parent && parent != &button.scene().root() ? parent : nullptr;
}

void show_help_control(platform::ImageView& button, bool shown) {
    if (platform::SceneObject* box = container_of(button)) box->set_active(shown);
    button.object().set_active(shown);
}

}  // namespace

void PhotoManager::myStart() {
    i = 0;
    if (const char* fault = size_title_image(TitleImage, titleSprite)) {
        not_set("myStart", fault);
        return;
    }
    const bool shown = show_page();
    // The first page and the title image decode while the lesson screen comes up, not once a
    // frame asks for them.
    if (platform::ImagePrefetch* ahead = services().prefetch) {
        if (Image && Image->image) ahead->show_soon(Image->image);
        ahead->show_soon(TitleImage->image);
    }
    if (!shown) return;
    if (!is_set(TitleText, "myStart", "TitleText")) return;
    TitleText->set_text(title);
    if (!is_set(GroupText, "myStart", "GroupText")) return;
    GroupText->set_text("Grupi " + group);
}

void PhotoManager::SetImage() { (void)show_page(); }

bool PhotoManager::show_page() {
    const auto pages = static_cast<std::int32_t>(Images.size());
    // A lesson without pages shows none and counts "0 / 0"; an index left out of range by an
    // import without a start is brought back to the nearest page.
    if (pages == 0) i = 0;
    else if (i < 0) i = 0;
    else if (i >= pages) i = pages - 1;
    platform::Image page = pages > 0 ? Images[static_cast<std::size_t>(i)] : platform::Image{};

    if (!is_set(Image, "SetImage", "Image")) return false;
    Image->image = page;
    currentSprite = page;
    if (!is_set(FillBar, "SetImage", "FillBar")) return false;
    FillBar->max = static_cast<float>(pages);
    FillBar->set_value_without_notify(static_cast<float>(pages > 0 ? i + 1 : 0));
    if (!is_set(BarText, "SetImage", "BarText")) return false;
    BarText->set_text(std::to_string(pages > 0 ? i + 1 : 0) + " / " + std::to_string(pages));
    if (!is_set(HelpButton, "SetImage", "HelpButton")) return false;
    show_help_control(*HelpButton, false);
    isHelp = false;
    if (HelpSprite.empty()) return not_set("SetImage", "HelpSprite[0]");
    HelpButton->image = HelpSprite[0];
    counter = count_points_up_to(missingPoints, static_cast<std::int64_t>(math) + i);
    platform::Image help = help_page();
    if (help) show_help_control(*HelpButton, true);
    prefetch_around(help);
    return fit();
}

void PhotoManager::prefetch_around(const platform::Image& help) const {
    platform::ImagePrefetch* ahead = services().prefetch;
    if (!ahead) return;
    // What the student reaches next decodes on a worker while this page is read.
    const auto pages = static_cast<std::int32_t>(Images.size());
    if (i + 1 < pages) ahead->prefetch(Images[static_cast<std::size_t>(i + 1)]);
    if (help) ahead->prefetch(help);
    if (i > 0 && i - 1 < pages) ahead->prefetch(Images[static_cast<std::size_t>(i - 1)]);
}

platform::Image PhotoManager::help_page() const {
    if (Images.empty()) return {};
    const std::string name = page_number_name(math, i, counter);
    for (const platform::Image& a : Answers)
        if (a && a.name() == name) return a;
    return {};
}

void PhotoManager::Change(bool next) {
    if (step_page(i, static_cast<std::int32_t>(Images.size()), next)) SetImage();
}

void PhotoManager::SetImageSize() { (void)fit(); }

bool PhotoManager::fit() {
    if (const char* fault = fit_to_width(Image, ScrollView, Content, pixels, currentSprite))
        return not_set("SetImageSize", fault);
    // The lesson viewer puts its content back at the origin again once the page is on.
    Content->rect()->set_world_position({0, 0});
    return true;
}

void PhotoManager::Zoom(float ratio) {
    if (const char* fault = zoom_page(Image, ScrollView, Content, ratio)) not_set("Zoom", fault);
}

void PhotoManager::Help() {
    if (isHelp) {
        if (!is_set(HelpButton, "Help", "HelpButton")) return;
        if (HelpSprite.empty()) {
            not_set("Help", "HelpSprite[0]");
            return;
        }
        HelpButton->image = HelpSprite[0];
        isHelp = false;
        SetImage();
        return;
    }
    // Only the help control reaches this, and it is shown only for a page with a help page; a
    // call from elsewhere on a page without one changes nothing.
    platform::Image help = help_page();
    if (!help) return;
    if (!is_set(Image, "Help", "Image")) return;
    Image->image = help;
    currentSprite = help;
    if (!is_set(HelpButton, "Help", "HelpButton")) return;
    if (HelpSprite.size() < 2) {
        not_set("Help", "HelpSprite[1]");
        return;
    }
    HelpButton->image = HelpSprite[1];
    isHelp = true;
    (void)fit();
}

void PhotoManager::describe(platform::Describe<PhotoManager>& d) {
    d.name("PhotoManager")
        .field<&PhotoManager::Image>("Image")
        .field<&PhotoManager::ScrollView>("ScrollView")
        .field<&PhotoManager::Images>("Images")
        .field<&PhotoManager::Answers>("Answers")
        .field<&PhotoManager::missingPoints>("missingPoints")
        .field<&PhotoManager::math>("math")
        .state<&PhotoManager::isHelp>("isHelp")
        .field<&PhotoManager::HelpButton>("HelpButton")
        .field<&PhotoManager::HelpSprite>("HelpSprite")
        .state<&PhotoManager::currentSprite>("currentSprite")
        .state<&PhotoManager::i>("i")
        .field<&PhotoManager::Content>("Content")
        .state<&PhotoManager::counter>("counter")
        .field<&PhotoManager::FillBar>("FillBar")
        .field<&PhotoManager::BarText>("BarText")
        .field<&PhotoManager::GroupText>("GroupText")
        .field<&PhotoManager::group>("group")
        .field<&PhotoManager::TitleText>("TitleText")
        .field<&PhotoManager::titleSprite>("titleSprite")
        .field<&PhotoManager::TitleImage>("TitleImage")
        .field<&PhotoManager::title>("title")
        .field<&PhotoManager::pixels>("pixels")
        .op<&PhotoManager::myStart>("myStart")
        .op<&PhotoManager::SetImage>("SetImage")
        .op<&PhotoManager::Change>("Change")
        .op<&PhotoManager::SetImageSize>("SetImageSize")
        .op<&PhotoManager::Zoom>("Zoom")
        .op<&PhotoManager::Help>("Help");
}
