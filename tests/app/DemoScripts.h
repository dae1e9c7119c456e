#pragma once
// Scripts of the demo app that more than one test plays, and the reading of what they print.
#include <filesystem>
#include <string>

#include "support/TestRuntime.h"

namespace testing_support {

// Plays `script` (saved as NAME.script in `dir`) in the demo app, headless, on the data folder
// `dir`/data: runs on one folder see each other's stores.
inline Outcome run_demo_in(const std::filesystem::path& dir, const std::string& name, const std::string& script) {
    write_file(dir / (name + ".script"), script);
    return run_program("cd " + dir.string() + " && " + PROVIM_BINARY + " --headless --seed 1 --data-dir " +
                       (dir / "data").string() + " --scene " PROVIM_DEMO_SCENE " --script " +
                       (dir / (name + ".script")).string());
}

// The text of the first dump of `path` in `out`, or "" without one.
inline std::string dumped_text(const std::string& out, const std::string& path) {
    const std::size_t at = out.find("{\"path\":\"" + path + "\"");
    if (at == std::string::npos) return "";
    const std::size_t text = out.find("\"text\":\"", at);
    if (text == std::string::npos) return "";
    const std::size_t from = text + 8;
    return out.substr(from, out.find('"', from) - from);
}

// The line after the first line holding `what` (what a script command printed after a dump).
inline std::string line_after(const std::string& out, const std::string& what) {
    const std::size_t at = out.find(what);
    if (at == std::string::npos) return "";
    const std::size_t from = out.find('\n', at) + 1;
    return out.substr(from, out.find('\n', from) - from);
}

// From the start to the first quiz on view, its pack downloaded by its row.
inline const std::string kToTheFirstQuiz = R"(press /App/StartScreen/Start
frames 20
press /App/Menu/Scroll/List/Quizzes
frames 5
press /App/Lists/Scroll/Quizzes/Quiz0/Rows/mat-kuiz-1
idle
frames 3
)";

// From there to the end card of the first quiz, drawn with seed 1: the tour's answers.
inline const std::string kToTheEndCard = kToTheFirstQuiz + R"(press /App/QuizScreen/Tutorial/Card/Dismiss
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
