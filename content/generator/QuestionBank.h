#pragma once
// Exam questions in Albanian for the three demo subjects ("mat", "shq", "tik"), each with four
// options, its right answer and a worked solution. A category is either drawn by a generator
// of this file (numbers from a seeded generator) or dealt from a deck of the subject's texts
// file, shuffled so that a pack does not repeat an item before the deck runs out.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PageDraft.h"
#include "Rng.h"
#include "Texts.h"

namespace demo {

class QuestionBank {
public:
    // `texts` must outlive the bank.
    QuestionBank(const SubjectTexts& texts, std::uint64_t seed);

    // The subject's categories, in the order of its texts file.
    const std::vector<std::string>& categories() const { return texts_->categories; }
    // The next question of any category (round robin), or of the named one. Throws
    // std::invalid_argument for a category that no generator and no deck builds.
    Question next();
    Question next(const std::string& category);

    // The reading passages of the subject, with their questions; `which` wraps around.
    int passage_count() const { return static_cast<int>(texts_->passages.size()); }
    const CaseStudy& passage(int which) const;

private:
    Question make(const std::string& category);
    int deal(const std::string& category, int size);

    const SubjectTexts* texts_;
    Rng rng_;
    std::size_t turn_ = 0;
    std::map<std::string, std::vector<int>> decks_;
};

// Whether a category's questions are drawn by a generator, and the names of all such categories.
bool has_generator(const std::string& category);
std::vector<std::string> generator_categories();

// Puts the right option (given first) at a random place; throws std::logic_error when two
// options read the same, since a question with two equal options cannot be answered.
void shuffle_options(Question& q, Rng& rng);

// Numbers as an Albanian paper prints them: "−3" with a true minus sign, "2,5" with a comma.
std::string num(long v);
std::string superscript(long v);
std::string subscript(long v);

}  // namespace demo
