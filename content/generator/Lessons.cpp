/*
 * Builds a lesson's pages from its texts and from questions drawn on demand. lesson_content checks
 * the index, then adds the intro page, the theory pages with their examples, and last the exercise
 * pages through add_exercises, which files the matching help pages in a separate list. Each draw
 * advances the shared bank, so the order of these steps decides which questions appear, and an
 * inserted or moved draw can change those after it.
 */
#include "Lessons.h"

#include <stdexcept>
#include <utility>

namespace demo {

namespace {

PageDraft intro(const LessonPageTexts& t, int number, const std::string& title, std::vector<std::string> goals,
                std::vector<std::string> paragraphs, std::string note, Figure figure) {
    PageDraft p;
    p.kind = PageKind::LessonIntro;
    p.heading = fill(t.intro_heading, {{"number", std::to_string(number)}});
    p.subheading = title;
    p.bullets = std::move(goals);
    p.paragraphs = std::move(paragraphs);
    p.note = std::move(note);
    p.figure = std::move(figure);
    return p;
}

PageDraft theory(std::string heading, std::vector<std::string> paragraphs, std::vector<std::string> bullets = {},
                Figure figure = {}, std::vector<Question> examples = {}, std::string note = {}) {
    PageDraft p;
    p.kind = PageKind::LessonTheory;
    p.heading = std::move(heading);
    p.paragraphs = std::move(paragraphs);
    p.bullets = std::move(bullets);
    p.figure = std::move(figure);
    p.questions = std::move(examples);
    p.note = std::move(note);
    return p;
}

Question example(Question q, int number) {
    q.number = number;
    q.figure = {};  // worked examples are written out, not drawn again
    return q;
}

// An open exercise loses its options but keeps its steps and answer, which the help page needs. A
// text with "është:" or "janë:" leads into a list of choices and makes no sense without one, so it
// is refused.
Question exercise(Question q, bool open) {
    q.points = 0;
    if (open && (q.text.find("është:") != std::string::npos || q.text.find("janë:") != std::string::npos))
        throw std::logic_error("an open exercise worded for options: " + q.text);
    if (open) {
        q.options.clear();
        q.correct = -1;
    }
    return q;
}

Question open_task(std::string text, std::vector<std::string> sample, std::string answer) {
    Question q;
    q.text = std::move(text);
    q.steps = std::move(sample);
    q.answer = std::move(answer);
    q.points = 0;
    return q;
}

// Three exercise pages with their help pages; questions are numbered on across the pages.
void add_exercises(const LessonPageTexts& t, LessonContent& l, std::vector<std::vector<Question>> pages) {
    int number = 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        PageDraft p;
        p.kind = PageKind::Exercises;
        // Wordings are reused in turn: with three of them, the page at index 3 gets the first
        // again. The list must not be empty.
        const auto& wording = t.exercise_pages[i % t.exercise_pages.size()];
        p.heading = wording.heading;
        p.paragraphs = {wording.instruction};
        int first = number;
        for (auto& q : pages[i]) {
            q.number = number++;
            p.questions.push_back(q);
        }
        PageDraft h;
        h.kind = PageKind::Help;
        h.heading = t.help_heading;
        // number has already moved past this page: four exercises, then three, give the ranges 1
        // to 4 and 5 to 7.
        h.subheading = fill(t.help_subheading, {{"first", std::to_string(first)}, {"last", std::to_string(number - 1)}});
        h.questions = p.questions;
        for (auto& q : h.questions) q.figure = {};
        // Taken before the page is added, when the size equals the position it will get: after an
        // intro and two theory pages the first exercise page is 3. helped and help grow together,
        // so equal indexes belong together.
        l.helped.push_back(static_cast<int>(l.pages.size()));
        l.pages.push_back(std::move(p));
        l.help.push_back(std::move(h));
    }
}

// A drawn example as the lesson words it: "{formula}" in the rewording stands for the formula,
// which then is no longer set apart.
Question drawn_example(const LessonExample& e, QuestionBank& bank) {
    Question q = bank.next(e.category);
    // Bounded, so that a prefix no question of the category has fails instead of spinning.
    for (int tries = 0; !e.text_starts_with.empty() && q.text.rfind(e.text_starts_with, 0) != 0; ++tries) {
        // Allows 1000 redraws after the first draw. Rejected draws still use up the bank's random
        // numbers or deck cards, so a changed prefix can shift later questions.
        if (tries == 1000)
            throw std::logic_error("no " + e.category + " question starts with \"" + e.text_starts_with + "\"");
        q = bank.next(e.category);
    }
    if (!e.text.empty()) {
        std::string text = e.text;
        const std::string mark = "{formula}";
        if (auto at = text.find(mark); at != std::string::npos) {
            text.replace(at, mark.size(), q.formula);
            q.formula.clear();
        }
        q.text = text;
    }
    return q;
}

}  // namespace

LessonContent lesson_content(const SubjectTexts& texts, const LessonPageTexts& wording, int which, QuestionBank& bank) {
    // The sign is tested before the cast, which would turn −1 into a huge index.
    if (which < 0 || static_cast<std::size_t>(which) >= texts.lessons.size())
        throw std::invalid_argument("no lesson " + std::to_string(which + 1) + " in " + texts.file);
    const LessonText& t = texts.lessons[static_cast<std::size_t>(which)];
    LessonContent l;
    l.title = t.title;
    l.pages.push_back(intro(wording, which + 1, t.title, t.goals, t.paragraphs, t.note, t.figure));
    // Questions are drawn in page order, so that a lesson's pages stay the same for a seed.
    int example_number = 0;
    for (const LessonTheory& page : t.theory) {
        Figure figure = page.figure;
        std::vector<Question> examples;
        for (const LessonExample& e : page.examples) {
            Question q = e.category.empty() ? e.written : drawn_example(e, bank);
            // Must run before example() clears the figure. If several examples ask for it, the
            // last one wins, also over the page's own figure.
            if (e.figure_on_page) figure = q.figure;
            examples.push_back(example(q, ++example_number));
        }
        l.pages.push_back(theory(page.heading, page.paragraphs, page.bullets, figure, examples, page.note));
    }
    std::vector<std::vector<Question>> pages;
    for (const auto& items : t.exercises) {
        std::vector<Question> qs;
        // An empty category marks a task written out in the texts: it becomes an open question,
        // draws nothing from the bank and ignores the open flag.
        for (const LessonExercise& x : items)
            qs.push_back(x.category.empty() ? open_task(x.task.text, x.task.steps, x.task.answer)
                                            : exercise(bank.next(x.category), x.open));
        pages.push_back(std::move(qs));
    }
    add_exercises(wording, l, std::move(pages));
    return l;
}

}  // namespace demo
