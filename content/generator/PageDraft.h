#pragma once
// What one page shows, before it is drawn: plain records shared by the question bank, the
// catalog of packs and the page composer.
//
// Texts may carry two bits of formula markup, drawn with lines as on a printed page:
// "\frac{a}{b}" (a stacked fraction) and "\sqrt{x}" (a radical with its bar). Everything else
// is plain UTF-8.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

enum class FigureKind {
    None,
    Parabola,       // values: a, b, c of y = ax² + bx + c
    Triangle,       // labels: the three corners, then up to three angle labels
    RightTriangle,  // labels: leg a, leg b, hypotenuse
    Circle,         // labels: the radius label
    NumberLine,     // values: first tick, last tick, the marked point, 1 for a ray to the right
                    // (-1 to the left), 1 for a filled point (0 for an open one)
    Flowchart,      // labels: the boxes top to bottom; a label starting with "?" is a decision
    LogicCircuit,   // labels: gate 1, gate 2 ("AND", "OR")
    BlockDiagram,   // labels: the block names, left to right
    Code,           // labels: the listing, one line each
    Table,          // values[0]: columns; labels: header cells, then the rows' cells
    BarChart,       // values: the bar heights; labels: the bar names
    Vectors,        // values: x1, y1, x2, y2 of two arrows from the origin
};

struct Figure {
    FigureKind kind = FigureKind::None;
    std::vector<double> values;
    std::vector<std::string> labels;
};

struct Question {
    int number = 0;
    std::string text;
    std::string formula;               // a centred line under the text
    Figure figure;
    std::vector<std::string> options;  // A to D; empty for an open question
    int correct = -1;                  // index into options
    int points = 1;
    std::vector<std::string> steps;    // the worked solution
    std::string answer;                // the final answer, as a solution page states it
};

inline char answer_letter(const Question& q) { return q.correct >= 0 ? static_cast<char>('A' + q.correct) : ' '; }

enum class PageKind {
    Cover,         // title page of a paper: title, instructions, the candidate's boxes
    Questions,     // numbered questions (with options when they have them)
    QuestionCard,  // one question cut from a paper, as quizzes and practice tests show it
    Section,       // the opening page of a part of a quiz: no question
    Passage,       // a text that later questions refer to: no question
    LessonIntro,   // a lesson's first page: title and goals
    LessonTheory,  // explanation with a worked example
    Exercises,     // lesson exercises, solved on their help pages
    Help,          // a lesson help page: worked answers
    Solution,      // an exam paper solution page: worked answers
    Notes,         // "Faqe për shënime": ruled lines, the last page of a booklet
};

struct PageHeader {
    std::string subject;  // "Matematikë"
    std::string title;    // "Matura Shtetërore 2019"
    std::string detail;   // "Sesioni i qershorit"
    std::string variant;  // "Varianti A"; empty for none
};

struct PageDraft {
    PageKind kind = PageKind::Questions;
    PageHeader header;
    int page_number = 0;  // footer "Faqja n nga m"; 0 for none
    int page_total = 0;
    std::string heading;
    std::string subheading;
    std::vector<std::string> paragraphs;
    std::vector<std::string> bullets;
    std::vector<Question> questions;
    Figure figure;     // a page-wide figure (passage pages, lesson theory)
    std::string note;        // a boxed remark: a rule to remember, a scoring guide
    std::string note_title;  // its title; empty for the page kind's usual one
};

}  // namespace demo
