#pragma once
// Scripts of the demo app that more than one test plays.

namespace testing_support {

// From the menu to the end card of the first quiz, drawn with seed 1: the tour's answers.
inline constexpr const char* kToTheEndCard = R"(press /App/StartScreen/Start
frames 20
press /App/Menu/Scroll/List/Quizzes
frames 5
press /App/Lists/Scroll/Quizzes/Quiz0/Rows/mat-kuiz-1
idle
frames 3
press /App/QuizScreen/Tutorial/Card/Dismiss
frames 2
dump /App/QuizScreen QuizManager
press /App/QuizScreen/Bottom/Answers/B
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/A
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/B
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/C
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/A
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/D
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/C
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/A
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/B
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/D
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/B
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/D
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/D
press /App/QuizScreen/Bottom/Next/Continue
press /App/QuizScreen/Bottom/Answers/D
frames 2
press /App/QuizScreen/Bottom/Next/Finish
frames 30
dump /App/QuizScreen/Score/Text TextLabel
dump /App/QuizScreen/Score LayoutRect
active /App/QuizScreen/End
)";

}  // namespace testing_support
