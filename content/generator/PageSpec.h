#pragma once
// What one page shows, before it is drawn: plain records shared by the question bank, the
// catalog of packs and the page composer.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

enum class FigureKind {
    None,
    Parabola,       // values: root1, root2 (or vertex x, vertex y with one value flag)
    Triangle,       // labels: three corner names, then up to three side or angle labels
    RightTriangle,  // labels: leg a, leg b, hypotenuse
    Circle,         // labels: radius label
    NumberLine,     // values: first, last tick
    Fraction,       // values: a, b, c, d for a/b + c/d
    Root,           // labels: the radicand
    Flowchart,      // labels: the box texts, top to bottom
    LogicCircuit,   // labels: gate 1, gate 2
    BlockDiagram,   // labels: the block names
    Code,           // labels: the listing, one line each
    Table,          // labels: header cells then rows, `values[0]` columns
    BarChart,       // values: the bar heights; labels: the bar names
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
    Cover,         // title page of a paper or quiz
    Instructions,  // "Udhëzime"
    Questions,     // numbered questions (with options when they have them)
    Section,       // the opening page of a part of a quiz
    Passage,       // a case or text that later questions refer to
    LessonIntro,   // a lesson's first page: title and goals
    LessonTheory,  // explanation with a worked example
    Exercises,     // lesson exercises, solved on their help pages
    Help,          // a lesson help page: worked answers
    Solution,      // an exam paper solution page: worked answers
    End,           // closing page
};

struct PageHeader {
    std::string subject;  // "Matematikë"
    std::string title;    // "Provimi i Maturës Shtetërore"
    std::string year;     // "2019"
    std::string detail;   // "Sesioni i qershorit · Grupi A"
};

struct PageSpec {
    PageKind kind = PageKind::Questions;
    PageHeader header;
    int page_number = 0;  // footer "Faqja n nga m"; 0 for none
    int page_total = 0;
    std::string heading;
    std::vector<std::string> paragraphs;
    std::vector<Question> questions;
    Figure figure;  // a page-wide figure (passage pages, lesson theory)
};

}  // namespace demo
