#pragma once
// The demo lessons, from the subject's texts file: an intro page, theory pages with worked
// examples, and exercise pages, each with a help page that works its exercises out.
#include <string>
#include <vector>

#include "PageDraft.h"
#include "QuestionBank.h"

namespace demo {

struct LessonContent {
    std::string title;
    std::vector<PageDraft> pages;  // headers and page numbers are the caller's
    std::vector<int> helped;      // positions in `pages` that have a help page
    std::vector<PageDraft> help;   // the help page of each of them, in the same order
};

// `which` counts from 0 in the lessons of `texts`; `wording` is what every lesson shares; `bank`
// draws the questions.
LessonContent lesson_content(const SubjectTexts& texts, const LessonPageTexts& wording, int which, QuestionBank& bank);

}  // namespace demo
