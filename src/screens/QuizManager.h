#pragma once
// The quiz screen: the pages of one drawn quiz, one at a time, fitted to the width of its scroll
// view, with four answer buttons under a page that has a question, a cover over them once the
// page is answered, a next control with two faces, the question counter, the score bar and the
// score text.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "screens/QuizQuestion.h"

namespace platform {
class ImageView;
class ProgressSlider;
class TextLabel;
}  // namespace platform

class QuizManager : public platform::Component {
public:
    platform::SceneObject* ScrollView = nullptr;
    platform::SceneObject* Content = nullptr;
    platform::ImageView* Image = nullptr;
    // The drawn quiz, in the order it is asked; written by the quiz import.
    std::vector<QuizQuestion> Questions;
    std::int32_t i = 0;
    // Kept with the quiz for the import; nothing here reads it.
    std::vector<std::int32_t> missingPoints;
    platform::ProgressSlider* FillBar = nullptr;
    platform::TextLabel* BarText = nullptr;
    // The answer buttons for "A", "B", "C", "D": each with an image view, and a text label on
    // itself or below it.
    std::vector<platform::SceneObject*> Buttons;
    platform::SceneObject* ButtonObject = nullptr;
    // [0] neutral, [1] the right answer, [2] a wrong answer that was pressed.
    std::vector<platform::Colour> ButtonColors;
    platform::SceneObject* ButtonCover = nullptr;
    // First child while the quiz goes on, second child once the last page is answered.
    platform::SceneObject* Next = nullptr;
    std::int32_t answerConter = 0;
    std::int32_t correctAnswers = 0;
    std::int32_t AllAnswers = 0;
    platform::Image titleSprite;
    platform::ImageView* TitleImage = nullptr;
    platform::TextLabel* TitleText = nullptr;
    platform::TextLabel* NumberOfQuestions = nullptr;
    // Margin taken off the scroll view's width: 10 upright, 80 in landscape.
    std::int32_t pixels = 10;
    platform::Image currentSprite;
    // The quiz entry's `name`, written by the quiz import before myStart; it names the quiz in
    // the log lines about its content.
    std::string name;

    // Starts on a freshly drawn quiz: question 0, no answers yet, the title image 40 wide.
    void myStart();
    // Shows question i with the counter and the score, and fits it: unanswered, or as it was
    // left when it was answered before.
    void SetImage();
    // The student's answer x (0 to 3 for A to D) to the question on show.
    void Answer(std::int32_t x);
    // One question forward (true) or back (false); nothing beyond the first or the last.
    void Change(bool next);
    // Fits the page on show to the scroll view's width less the margin.
    void SetImageSize();
    // Scales the page on show; successive zooms multiply, a fitting undoes them.
    void Zoom(float ratio);
    // The end card's "Provo përsëri": the quiz on show drawn anew, as a press on its row does.
    void Again();
    // The press of the row the quiz on show came from; the quiz import sets it with each hand-over.
    void set_redraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }
    // The button first pressed on question k of this quiz (0 to 3 for A to D), or -1 while it
    // is unanswered; read by the review of mistakes.
    std::int32_t answer_at(std::size_t k) const {
        return k < chosen_.size() && k < Questions.size() ? chosen_[k] : kNotAnswered;
    }

    static void describe(platform::Describe<QuizManager>& d);

private:
    // SetImage and SetImageSize; false when a missing field stopped them.
    bool show_question();
    bool fit();
    // An empty quiz: the notice, no page, and the end face of `Next` as the way back.
    bool show_empty_quiz();
    // The first face of `Next` while the quiz goes on, the second once it has ended.
    bool show_end_face(bool ended, const char* operation);
    // The score bar and the score text.
    bool show_score(const char* operation);
    // Colours the image view and then the text label of button k with ButtonColors[colour].
    bool paint(std::size_t k, std::size_t colour, const char* operation);
    // The colours of the answer `pressed` to q: the pressed button, and the right one when
    // they differ.
    bool paint_answer(const QuizQuestion& q, std::size_t pressed, const char* operation);
    // The button first pressed on question `at`, or kNotAnswered.
    std::int32_t chosen_at(std::size_t at);
    // Asks for the next and previous pages ahead of need.
    void prefetch_around() const;

    static constexpr std::int32_t kNotAnswered = -1;
    // The button first pressed on each question of this quiz: the one answer that counts, and
    // the one shown when the student comes back to it.
    std::vector<std::int32_t> chosen_;
    std::function<void()> redraw_;
};
