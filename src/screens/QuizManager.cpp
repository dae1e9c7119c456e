#include "screens/QuizManager.h"

#include <algorithm>
#include <array>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "screens/PageFit.h"
#include "screens/PageStep.h"
#include "shell/Notice.h"

namespace {

// The answer letters, by button index; compared exactly, case included.
constexpr std::array<const char*, 4> kLetters{"A", "B", "C", "D"};
constexpr const char* kNoQuestion = " ";
constexpr const char* kEmptyQuizNotice = "Ky kuiz nuk ka pyetje.";

// The button of an answer letter, or -1 for any other text.
int letter_index(const std::string& answer) {
    for (std::size_t k = 0; k < kLetters.size(); ++k)
        if (answer == kLetters[k]) return static_cast<int>(k);
    return -1;
}

std::string score_text(std::int32_t done, std::int32_t all) {
    return std::to_string(done) + " / " + std::to_string(all);
}

}  // namespace

void QuizManager::myStart() {
    i = 0;
    answerConter = 0;
    correctAnswers = 0;
    AllAnswers = 0;
    chosen_.assign(Questions.size(), kNotAnswered);
    if (const char* fault = size_title_image(TitleImage, titleSprite)) {
        not_set("myStart", fault);
        return;
    }
    if (!show_end_face(false, "myStart")) return;
    for (const QuizQuestion& q : Questions)
        if (q.Answer != kNoQuestion) ++AllAnswers;
    (void)show_question();
}

void QuizManager::SetImage() { (void)show_question(); }

bool QuizManager::show_end_face(bool ended, const char* operation) {
    if (!is_set(Next, operation, "Next")) return false;
    platform::SceneObject* going_on = Next->child(0);
    if (!going_on) return not_set(operation, "the first child of Next");
    platform::SceneObject* end = Next->child(1);
    if (!end) return not_set(operation, "the second child of Next");
    going_on->set_active(!ended);
    end->set_active(ended);
    return true;
}

bool QuizManager::show_question() {
    if (Questions.empty()) return show_empty_quiz();
    // An index left out of range by an import without a start goes to the nearest question.
    i = std::clamp(i, 0, static_cast<std::int32_t>(Questions.size()) - 1);
    const QuizQuestion& q = Questions[static_cast<std::size_t>(i)];

    if (!is_set(ButtonCover, "SetImage", "ButtonCover")) return false;
    ButtonCover->set_active(false);
    if (!is_set(NumberOfQuestions, "SetImage", "NumberOfQuestions")) return false;
    // The number of the question being answered; once all are, the counter stays at the last.
    NumberOfQuestions->set_text(score_text(std::min(answerConter + 1, AllAnswers), AllAnswers));
    if (!is_set(Image, "SetImage", "Image")) return false;
    Image->image = q.Image;
    currentSprite = q.Image;
    const bool asks = q.Answer != kNoQuestion;
    // A question answered before comes back as it was left: its answer coloured, covered, and
    // the way on open; the press it already counted cannot be made again.
    const std::int32_t chosen = asks ? chosen_at(static_cast<std::size_t>(i)) : kNotAnswered;
    const bool answered = chosen != kNotAnswered;
    if (!is_set(Next, "SetImage", "Next")) return false;
    Next->set_active(!asks || answered);
    if (!is_set(ButtonObject, "SetImage", "ButtonObject")) return false;
    ButtonObject->set_active(asks);
    for (std::size_t k = 0; k < Buttons.size(); ++k)
        if (!paint(k, 0, "SetImage")) return false;
    if (answered && !paint_answer(q, static_cast<std::size_t>(chosen), "SetImage")) return false;
    if (!show_score("SetImage")) return false;
    if (answered) ButtonCover->set_active(true);
    prefetch_around();
    return fit();
}

bool QuizManager::show_empty_quiz() {
    // Nothing to ask: no page, no buttons, and the end face of the next control as the way
    // back, with the notice telling the student why.
    log().warning("QuizManager.SetImage: the quiz \"" + name + "\" has no questions");
    if (Notice* notice = scene().require<Notice>()) notice->Show(kEmptyQuizNotice);
    i = 0;
    if (!is_set(ButtonCover, "SetImage", "ButtonCover")) return false;
    ButtonCover->set_active(false);
    if (!is_set(NumberOfQuestions, "SetImage", "NumberOfQuestions")) return false;
    NumberOfQuestions->set_text(score_text(0, 0));
    if (!is_set(Image, "SetImage", "Image")) return false;
    Image->image = {};
    currentSprite = {};
    if (!is_set(ButtonObject, "SetImage", "ButtonObject")) return false;
    ButtonObject->set_active(false);
    if (!show_end_face(true, "SetImage")) return false;
    Next->set_active(true);
    if (!show_score("SetImage")) return false;
    return fit();
}

bool QuizManager::show_score(const char* operation) {
    if (!is_set(FillBar, operation, "FillBar")) return false;
    FillBar->max = static_cast<float>(AllAnswers);
    FillBar->set_value_without_notify(static_cast<float>(correctAnswers));
    if (!is_set(BarText, operation, "BarText")) return false;
    BarText->set_text(score_text(correctAnswers, AllAnswers));
    return true;
}

bool QuizManager::paint(std::size_t k, std::size_t colour, const char* operation) {
    const std::string button = "Buttons[" + std::to_string(k) + "]";
    if (k >= Buttons.size() || !Buttons[k]) return not_set(operation, button);
    if (colour >= ButtonColors.size())
        return not_set(operation, "ButtonColors[" + std::to_string(colour) + "]");
    const platform::Colour c = ButtonColors[colour];
    auto* view = Buttons[k]->get<platform::ImageView>();
    if (!view) return not_set(operation, "the image view of " + button);
    view->colour = c;
    auto* label = Buttons[k]->find_in_children<platform::TextLabel>();
    if (!label) return not_set(operation, "the text label of " + button);
    label->colour = c;
    return true;
}

bool QuizManager::paint_answer(const QuizQuestion& q, std::size_t pressed, const char* operation) {
    const int a = letter_index(q.Answer);
    // No right answer to reveal: the press is simply wrong.
    if (a < 0) return paint(pressed, 2, operation);
    if (static_cast<std::size_t>(a) == pressed) return paint(pressed, 1, operation);
    return paint(pressed, 2, operation) && paint(static_cast<std::size_t>(a), 1, operation);
}

std::int32_t QuizManager::chosen_at(std::size_t at) {
    // Questions written without a start have no answers yet.
    if (chosen_.size() != Questions.size()) chosen_.resize(Questions.size(), kNotAnswered);
    return chosen_[at];
}

void QuizManager::prefetch_around() const {
    platform::ImagePrefetch* ahead = services().prefetch;
    if (!ahead) return;
    const auto count = static_cast<std::int32_t>(Questions.size());
    if (i + 1 < count) ahead->prefetch(Questions[static_cast<std::size_t>(i + 1)].Image);
    if (i > 0 && i - 1 < count) ahead->prefetch(Questions[static_cast<std::size_t>(i - 1)].Image);
}

void QuizManager::Answer(std::int32_t x) {
    // The buttons are hidden while there is nothing to answer.
    if (Questions.empty()) return;
    i = std::clamp(i, 0, static_cast<std::int32_t>(Questions.size()) - 1);
    const auto at = static_cast<std::size_t>(i);
    const QuizQuestion& q = Questions[at];
    const bool asks = q.Answer != kNoQuestion;
    // A button that is not there stops the answer before anything counts.
    if (asks && (x < 0 || static_cast<std::size_t>(x) >= Buttons.size() || !Buttons[static_cast<std::size_t>(x)])) {
        not_set("Answer", "Buttons[" + std::to_string(x) + "]");
        return;
    }

    // Each question counts once. Its cover blocks a second press, so only a direct call gets
    // here again: that counts nothing and leaves the answer that counted on show. A page
    // without a question is no answer at all.
    const bool first = asks && chosen_at(at) == kNotAnswered;
    if (asks && !first)
        log().warning("QuizManager.Answer: a question of the quiz \"" + name +
                      "\" was answered before and is not counted again");
    if (first) {
        chosen_[at] = x;
        ++answerConter;
    }

    if (asks) {
        const int a = letter_index(q.Answer);
        if (a < 0)
            log().warning("QuizManager.Answer: the quiz \"" + name +
                          "\" has an answer that is not one of the letters A to D");
        else if (first && a == x)
            ++correctAnswers;
        if (first && !paint_answer(q, static_cast<std::size_t>(x), "Answer")) return;
    }
    if (!show_score("Answer")) return;
    if (!is_set(Next, "Answer", "Next")) return;
    Next->set_active(true);
    if (i == static_cast<std::int32_t>(Questions.size()) - 1 && !show_end_face(true, "Answer")) return;
    if (!is_set(ButtonCover, "Answer", "ButtonCover")) return;
    ButtonCover->set_active(true);
}

void QuizManager::Change(bool next) {
    if (step_page(i, static_cast<std::int32_t>(Questions.size()), next)) SetImage();
}

void QuizManager::SetImageSize() { (void)fit(); }

bool QuizManager::fit() {
    if (const char* fault = fit_to_width(Image, ScrollView, Content, pixels, currentSprite))
        return not_set("SetImageSize", fault);
    return true;
}

void QuizManager::Zoom(float ratio) {
    if (const char* fault = zoom_page(Image, ScrollView, Content, ratio)) not_set("Zoom", fault);
}

void QuizManager::Again() {
    if (!redraw_) {
        log().warning("QuizManager.Again: no quiz has been handed over to draw again");
        return;
    }
    // The row's own press: its download, its draw and its log lines, and then myStart.
    redraw_();
}

void QuizManager::describe(platform::Describe<QuizManager>& d) {
    d.name("QuizManager")
        .field<&QuizManager::ScrollView>("ScrollView")
        .field<&QuizManager::Content>("Content")
        .field<&QuizManager::Image>("Image")
        .state<&QuizManager::Questions>("Questions")
        .state<&QuizManager::i>("i")
        .field<&QuizManager::missingPoints>("missingPoints")
        .field<&QuizManager::FillBar>("FillBar")
        .field<&QuizManager::BarText>("BarText")
        .field<&QuizManager::Buttons>("Buttons")
        .field<&QuizManager::ButtonObject>("ButtonObject")
        .field<&QuizManager::ButtonColors>("ButtonColors")
        .field<&QuizManager::ButtonCover>("ButtonCover")
        .field<&QuizManager::Next>("Next")
        .state<&QuizManager::answerConter>("answerConter")
        .state<&QuizManager::correctAnswers>("correctAnswers")
        .state<&QuizManager::AllAnswers>("AllAnswers")
        .field<&QuizManager::titleSprite>("titleSprite")
        .field<&QuizManager::TitleImage>("TitleImage")
        .field<&QuizManager::TitleText>("TitleText")
        .field<&QuizManager::NumberOfQuestions>("NumberOfQuestions")
        .field<&QuizManager::pixels>("pixels")
        .state<&QuizManager::currentSprite>("currentSprite")
        .field<&QuizManager::name>("name")
        .op<&QuizManager::myStart>("myStart")
        .op<&QuizManager::SetImage>("SetImage")
        .op<&QuizManager::Answer>("Answer")
        .op<&QuizManager::Change>("Change")
        .op<&QuizManager::SetImageSize>("SetImageSize")
        .op<&QuizManager::Zoom>("Zoom")
        .op<&QuizManager::Again>("Again");
}
