#pragma once
// The demo content's texts, read from one JSON file a subject (content/texts/<code>.json): the
// order in which a paper deals its question categories, the fixed question decks, the reading
// passages and the lessons. The program keeps only how questions are drawn and pages laid out.
#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PageDraft.h"

namespace demo {

// A fault in a texts file: the message names the file and the JSON path of the fault.
class TextsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a texts file may be, so that a broken or runaway file stops the run early.
constexpr std::size_t kTextsMaxBytes = 1 << 20;
constexpr int kTextsMaxDepth = 16;

// A text that a run of questions refers to (the reading passages of the language papers).
struct CaseStudy {
    std::string heading;
    std::vector<std::string> paragraphs;
    std::vector<Question> questions;  // the right option first
};

// One worked example of a lesson's theory page: drawn from the bank by category, or written out.
struct LessonExample {
    std::string category;          // empty for a written-out example
    std::string text;              // with a category: a rewording, "{formula}" marks the formula
    std::string text_starts_with;  // with a category: draw again until the text starts so
    bool figure_on_page = false;   // the example's figure becomes the page's figure
    Question written;              // without a category
};

struct LessonTheory {
    std::string heading;
    std::vector<std::string> paragraphs;
    std::vector<std::string> bullets;
    Figure figure;
    std::vector<LessonExample> examples;
    std::string note;
};

// One item of an exercise page: a bank question (open: without its options) or an open task.
struct LessonExercise {
    std::string category;  // empty for a task
    bool open = false;
    Question task;
};

struct LessonText {
    std::string title;
    std::vector<std::string> goals;
    std::vector<std::string> paragraphs;
    std::string note;
    Figure figure;
    std::vector<LessonTheory> theory;
    std::vector<std::vector<LessonExercise>> exercises;  // one list a page
};

// One item of an exam paper's question group: a bank question (open ones carry their points)
// or a written-out open question such as the essay.
struct PaperItem {
    std::string category;  // empty for a written-out question
    bool open = false;
    int points = 1;
    Question written;
};

// A run of an exam paper's questions that starts on a new page: a heading with its questions,
// or a reading passage with the questions that go with it.
struct PaperGroup {
    int passage = -1;  // the passage's position in the file; -1 for a heading group
    std::string heading;
    std::string subheading;
    std::vector<PaperItem> items;
};

// One run of a quiz's pages: a part's opening page with its questions, or a reading passage
// with its first questions and some more drawn after them.
struct QuizPart {
    int passage = -1;               // -1 for a part
    int take = 0;                   // passage: how many of its questions; 0 for all
    std::vector<std::string> then;  // passage: the categories drawn after its questions
    std::string part;               // "Pjesa I"
    std::string title;
    std::string category;           // part: empty for the subject's round robin
    int count = 0;                  // part: how many questions
};

struct QuizTexts {
    std::string detail;  // the card header's second line
    std::vector<QuizPart> parts;
};

struct SubjectTexts {
    std::string code;                                  // "mat"
    std::string file;                                  // where it was read from, for messages
    std::vector<std::string> categories;               // the round-robin order; may repeat
    std::map<std::string, std::vector<Question>> decks;  // fixed items, the right option first
    std::vector<CaseStudy> passages;
    std::vector<LessonText> lessons;
    std::vector<PaperGroup> paper;  // the question groups of the subject's exam papers
    QuizTexts quiz;                 // the subject's quiz
};

// The wording that papers of every subject share. Placeholders such as "{questions}" are
// filled in by fill().
struct PaperTexts {
    std::vector<std::string> practice_rules;  // {questions}
    std::vector<std::string> exam_rules;      // {questions}
    std::vector<std::string> section;         // {count}, {first}, {last}
    std::vector<std::string> drawn_section;   // a part page of a quiz drawn at random: no counts
    std::string passage_card;                 // {first}, {last}
    std::string paper_passage;                // {first}, {last}
    std::string solution_note_open;           // a solution page with open questions
    std::string solution_note_choice;         // a solution page of choice questions only
};

// The wording that lessons of every subject share.
struct LessonPageTexts {
    std::string intro_heading;  // {number}
    struct ExercisePage {
        std::string heading;
        std::string instruction;
    };
    std::vector<ExercisePage> exercise_pages;  // page i of a lesson takes entry i, round the list
    std::string help_heading;
    std::string help_subheading;  // {first}, {last}
};

// What common.json holds: the wording shared by every subject.
struct CommonTexts {
    PaperTexts papers;
    LessonPageTexts lessons;
};

// `text` with each "{name}" of `values` replaced.
std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

struct DemoTexts {
    std::map<std::string, SubjectTexts> subjects;
    PaperTexts papers;
    LessonPageTexts lesson_pages;
    // Throws std::invalid_argument for a subject that has no texts.
    const SubjectTexts& subject(const std::string& code) const;
};

// The subjects whose texts the demo content needs.
const std::vector<std::string>& text_subjects();

// Reads <dir>/<code>.json for each of text_subjects() and <dir>/common.json. Throws TextsError for a missing, oversized
// or malformed file, a missing key, a value of the wrong type, or a category that no generator
// and no deck of the file builds.
DemoTexts load_texts(const std::filesystem::path& dir);
SubjectTexts load_subject_texts(const std::filesystem::path& file, const std::string& code);
CommonTexts load_common_texts(const std::filesystem::path& file);

}  // namespace demo
