#pragma once
// Exam questions in Albanian for the three demo subjects ("mat", "shq", "tik"), each with four
// options, its right answer and a worked solution. Numbers are drawn from a seeded generator;
// fixed items (literature, grammar, informatics facts) are dealt from a shuffled deck so that a
// pack does not repeat one before the deck runs out.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PageDraft.h"
#include "Rng.h"

namespace demo {

// A text that a run of questions refers to (the reading passages of the language papers).
struct CaseStudy {
    std::string heading;
    std::vector<std::string> paragraphs;
    std::vector<Question> questions;
};

class QuestionBank {
public:
    // Throws std::invalid_argument for an unknown subject code.
    QuestionBank(std::string subject_code, std::uint64_t seed);

    // The subject's categories, in a fixed order.
    const std::vector<std::string>& categories() const { return categories_; }
    // The next question of any category (round robin), or of the named one.
    Question next();
    Question next(const std::string& category);

    // The reading passages of the language subject, with their questions.
    static int passage_count() { return 4; }
    static CaseStudy passage(int which);

private:
    Question make(const std::string& category);
    Question math(const std::string& category);
    Question language(const std::string& category);
    Question informatics(const std::string& category);
    int deal(const std::string& category, int size);

    std::string subject_;
    Rng rng_;
    std::vector<std::string> categories_;
    std::size_t turn_ = 0;
    std::map<std::string, std::vector<int>> decks_;
};

// Puts the right option (given first) at a random place; throws std::logic_error when two
// options read the same, since a question with two equal options cannot be answered.
void shuffle_options(Question& q, Rng& rng);

// Numbers as an Albanian paper prints them: "−3" with a true minus sign, "2,5" with a comma.
std::string num(long v);
std::string superscript(long v);
std::string subscript(long v);

}  // namespace demo
