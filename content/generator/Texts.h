#pragma once
// The demo content's texts, read from one JSON file a subject (content/texts/<code>.json): the
// order in which a paper deals its question categories, the fixed question decks, the reading
// passages and the lessons. The program keeps only how questions are drawn and pages laid out.
#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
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

struct SubjectTexts {
    std::string code;                                  // "mat"
    std::string file;                                  // where it was read from, for messages
    std::vector<std::string> categories;               // the round-robin order; may repeat
    std::map<std::string, std::vector<Question>> decks;  // fixed items, the right option first
    std::vector<CaseStudy> passages;
    std::vector<LessonText> lessons;
};

struct DemoTexts {
    std::map<std::string, SubjectTexts> subjects;
    // Throws std::invalid_argument for a subject that has no texts.
    const SubjectTexts& subject(const std::string& code) const;
};

// The subjects whose texts the demo content needs.
const std::vector<std::string>& text_subjects();

// Reads <dir>/<code>.json for each of text_subjects(). Throws TextsError for a missing, oversized
// or malformed file, a missing key, a value of the wrong type, or a category that no generator
// and no deck of the file builds.
DemoTexts load_texts(const std::filesystem::path& dir);
SubjectTexts load_subject_texts(const std::filesystem::path& file, const std::string& code);

}  // namespace demo
