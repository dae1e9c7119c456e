#pragma once
// Real-looking exam questions in Albanian for the three demo subjects ("mat", "shq", "tik"),
// each with four options, its right answer and a worked solution. Numbers are drawn from a
// seeded generator; fixed items (literature, grammar, informatics facts) are dealt from a
// shuffled deck so that a pack does not repeat one before the deck runs out.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PageSpec.h"
#include "Rng.h"

namespace demo {

// A text or listing that a run of questions refers to.
struct CaseStudy {
    std::string heading;
    std::vector<std::string> paragraphs;
    Figure figure;
    std::vector<Question> questions;
};

class QuestionBank {
public:
    QuestionBank(std::string subject_code, std::uint64_t seed);

    // The subject's categories, in a fixed order.
    const std::vector<std::string>& categories() const { return categories_; }
    // The next question of any category (round robin), or of the named one.
    Question next();
    Question next(const std::string& category);
    // Case `which` (0 or 1) of the informatics papers, with its nine questions.
    CaseStudy case_study(int which);

private:
    Question make(const std::string& category);
    int deal(const std::string& category, int size);

    std::string subject_;
    Rng rng_;
    std::vector<std::string> categories_;
    std::size_t turn_ = 0;
    std::map<std::string, std::vector<int>> decks_;
};

// Puts the right option (given first) at a random place and checks that the four differ.
void shuffle_options(Question& q, Rng& rng);

}  // namespace demo
