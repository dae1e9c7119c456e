#pragma once
// The demo lessons: two a subject, six pages each, three of them exercise pages with a help
// page that works their exercises out.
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

// `which` is 0 or 1.
LessonContent lesson_content(const std::string& subject, int which, QuestionBank& bank);

}  // namespace demo
