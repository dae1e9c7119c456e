#pragma once
// The practice test: the pages of a past paper with four answer buttons, A to D, either every
// page in order (`isShqip`) or a random draw of pages with a score and an end screen. The page is
// fitted and zoomed by the same code as the exam paper viewer's.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

namespace platform {
class ImageView;
class TextLabel;
}  // namespace platform

class PhotoTest : public platform::Component {
public:
    platform::ImageView* PytjaImage = nullptr;
    platform::SceneObject* Content = nullptr;
    std::vector<platform::Image> pytjet;
    platform::SceneObject* target = nullptr;
    platform::SceneObject* ScrollView = nullptr;
    std::int32_t i = 0;
    platform::Image currentSprite;
    float ratio = 0;
    platform::SceneObject* currentParent = nullptr;
    std::vector<std::int32_t> missingPoints;
    std::vector<std::string> pergjigjet;
    std::string urdu;
    std::vector<platform::SceneObject*> buttons;
    platform::Colour Right;
    platform::Colour Wrong;
    platform::Colour firstColor;
    std::int32_t j = 0;
    bool ZoomedIN = false;
    bool ZoomedOUT = false;
    std::int32_t nrQues = 0;
    std::vector<std::int32_t> test2;
    bool isShqip = false;
    std::int32_t rightAns = 0;
    std::vector<platform::SceneObject*> RightAnss;
    platform::SceneObject* EndScreen = nullptr;
    platform::ImageView* EndImage = nullptr;
    platform::TextLabel* EndText = nullptr;
    platform::SceneObject* EndScreenShqip = nullptr;

    // Starts the test at the current position: a fresh draw in the drawn mode, the answer
    // letters read again, the page shown.
    void ButtonStart();
    // One position on, or the end screen after the last one.
    void Next();
    // One position back (none before the first), then the page shown again.
    void Previous();
    // Checks the press of button x (0 to 3 for A to D) against the answer key.
    void Answer(std::int32_t x);
    void ZoomIn();
    void ZoomOut();
    // Shows the page of the current position and fits it.
    void SetImage();
    // The shared fit of the paper screens.
    void SetImageSize();
    // Appends the last character of every answer-key entry to `pergjigjet`.
    void SetPer();
    // The button first pressed at slot s of the drawn mode (0 to 3 for A to D), or -1 for none;
    // read by the review of mistakes.
    std::int32_t given_at(std::size_t s) const {
        return !isShqip && s < given_.size() && s < test2.size() ? given_[s] : -1;
    }

    static void describe(platform::Describe<PhotoTest>& d);

private:
    // The positions of the test: the pages in the in-order mode, the slots drawn in the drawn
    // mode.
    std::int32_t positions() const;
    // The page index at position p, or -1 when no page is there.
    std::int32_t page_at(std::int32_t p) const;
    // Whether the answer buttons show at position i: its page carries a question.
    bool asks_at(std::int32_t p) const;
    // In the in-order mode, the key entry of position p: the question pages among 0 to p, less 1.
    std::int32_t question_index(std::int32_t p) const;
    void draw_pages();
    // False, after logging, when a button or its image view is missing.
    bool show_buttons(const char* operation, bool shown);
    bool colour_buttons(const char* operation);
    bool colour_button(const char* operation, std::size_t x, platform::Colour c);
    // Shows or hides answer panel object k.
    bool panel(const char* operation, std::size_t k, bool shown);
    bool show_page();
    void end_screen();
    // In the drawn mode, a slot already answered comes back as it was left: its buttons coloured
    // as the press coloured them and covered, so the answer counts once; one not answered is
    // open to a press.
    bool show_given(const char* operation);

    // The first button pressed at each slot of the drawn mode, -1 for none yet.
    std::vector<std::int32_t> given_;
};
