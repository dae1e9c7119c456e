/*
 * Builds the list of demo packs: for each plan its pages, in order, the JSON row that a consumer
 * reads, and the facts to check it by. `build_catalog` calls one builder for each kind of plan. A
 * builder sets the id first, because the id seeds its question bank; it then draws and numbers
 * questions, names pages by position, and last derives keys, gaps and solution names from the
 * finished pages. That order matters, since keys hold question numbers and answer letters, and
 * help names come from page positions. Inconsistent content throws instead of yielding a faulty
 * plan.
 */
#include "Catalog.h"

#include <algorithm>
#include <stdexcept>

#include "Lessons.h"
#include "QuestionBank.h"
#include "Rng.h"

namespace demo {

using nlohmann::json;

// Built once, on the first call. `subject` hands out references into this list, which stay valid
// because it is constant and lives until the program ends.
const std::vector<Subject>& subjects() {
    static const std::vector<Subject> all = {
        {"mat", "Matematikë", "Matematikë", "MATEMATIKË", 0x1E5BC6},
        {"shq", "Gjuhë shqipe dhe letërsi", "Gjuhë shqipe dhe letërsi", "GJUHË SHQIPE DHE LETËRSI", 0xB45309},
        {"tik", "Informatikë", "Tik", "INFORMATIKË", 0x0F766E},
    };
    return all;
}

// An unknown code throws, so callers can use the reference without a test.
const Subject& subject(const std::string& code) {
    for (const auto& s : subjects())
        if (s.code == code) return s;
    throw std::invalid_argument("unknown subject " + code);
}

const char* home_name(Home h) {
    switch (h) {
        case Home::Package: return "package";
        case Home::Bundled: return "bundled";
        case Home::Builtins: return "builtins";
    }
    return "?";
}

// Adds one for each shift that the plain sum has reached. With `math` 1 and shift 3, page 1 gives
// 2 and page 2 gives 3, raised to 4, so 3 is skipped. Shifts are compared with the sum before any
// raising: with `math` 11 and shifts 14 and 15, page 3 gives 15 and page 4 gives 17. The order of
// the shifts does not matter.
int help_number(int math, const std::vector<int>& shifts, int page) {
    const int n = math + page;
    int counter = 0;
    for (int m : shifts)
        if (m <= n) ++counter;
    return n + counter;
}

namespace {

// Page names that sort in reading order under byte order and under collation alike.
std::string page_name(int index, int width) {
    std::string s = std::to_string(index + 1);
    // Index 0 at width 3 gives "001" and index 9 gives "010". A number longer than the width is
    // kept whole, and from there on names would no longer sort in order.
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

// Writes the base, "#", then the shifts: 11 with 14 and 15 gives "11#14,15", and no shifts give
// "11#".
std::string points_text(int math, const std::vector<int>& shifts) {
    std::string s = std::to_string(math) + "#";
    for (std::size_t i = 0; i < shifts.size(); ++i) s += (i ? "," : "") + std::to_string(shifts[i]);
    return s;
}

std::string join(const std::vector<std::string>& v, const std::string& sep) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
    return s;
}

// Question 7 with the letter B becomes "7B". Number and option order must be final by now, because
// a later shuffle or renumbering would leave the key wrong.
std::string key_entry(const Question& q) { return std::to_string(q.number) + answer_letter(q); }

// The entry that stands for a page without a question in a per-page key: never looked up, but
// every entry of a key ends in an answer letter.
const char* kNoQuestion = "-A";

// A storage link to `object` (folders written "%2F") under the bundled content folder.
std::string storage_link(const std::string& base, const std::string& object) {
    // Only slashes are escaped, so object names must otherwise be fit for a link as they stand.
    // "praktika/mat-2019-qershor" ends up as "praktika%2Fmat-2019-qershor?alt=media", from which
    // the pack name is read back as "mat-2019-qershor".
    std::string escaped;
    for (char ch : object) {
        if (ch == '/') escaped += "%2F";
        else escaped += ch;
    }
    return base + escaped + "?alt=media";
}

const SubjectTexts& subject_texts(const CatalogOptions& o, const std::string& code) { return o.texts->subject(code); }

PageHeader card_header(const Subject& s, const std::string& title, const std::string& detail) {
    PageHeader h;
    h.subject = s.name;
    h.title = title;
    h.detail = detail;
    return h;
}

// A card holds exactly one question; the key builders rely on that when they read the first
// question of a card page.
PageDraft card(const PageHeader& h, Question q) {
    PageDraft p;
    p.kind = PageKind::QuestionCard;
    p.header = h;
    p.questions = {std::move(q)};
    return p;
}

// `first` and `last` are question numbers, both included: 8 to 14 fills in a count of 7.
PageDraft section(const std::vector<std::string>& lines, const PageHeader& h, const std::string& part,
                  const std::string& title, int first, int last) {
    PageDraft p;
    p.kind = PageKind::Section;
    p.header = h;
    p.heading = part;
    p.subheading = title;
    for (const auto& line : lines)
        p.paragraphs.push_back(fill(line, {{"count", std::to_string(last - first + 1)},
                                           {"first", std::to_string(first)},
                                           {"last", std::to_string(last)}}));
    return p;
}

PageDraft passage_card(const PaperTexts& t, const PageHeader& h, const CaseStudy& c, int first, int last) {
    PageDraft p;
    p.kind = PageKind::Passage;
    p.header = h;
    p.heading = c.heading;
    p.subheading = fill(t.passage_card, {{"first", std::to_string(first)}, {"last", std::to_string(last)}});
    p.paragraphs = c.paragraphs;
    return p;
}

// Works on a copy, so the bank's own passage keeps its option order. Each call moves `rng` on, so
// the order in which passages are requested decides how their options fall.
std::vector<Question> passage_questions(const QuestionBank& bank, int which, Rng& rng) {
    std::vector<Question> qs = bank.passage(which).questions;
    for (auto& q : qs) shuffle_options(q, rng);
    return qs;
}

PageDraft cover(const PageHeader& h, const std::string& heading, const std::string& subheading,
               std::vector<std::string> bullets) {
    PageDraft p;
    p.kind = PageKind::Cover;
    p.header = h;
    p.heading = heading;
    p.subheading = subheading;
    p.bullets = std::move(bullets);
    p.paragraphs = {"Ju urojmë suksese!"};
    return p;
}

PageDraft notes(const PageHeader& h) {
    PageDraft p;
    p.kind = PageKind::Notes;
    p.header = h;
    p.heading = "Faqe për shënime";
    p.paragraphs = {"Shënimet në këtë faqe nuk vlerësohen."};
    return p;
}

// Numbers every page from 1 and writes the page total.
void number_pages(std::vector<PageOut>& pages) {
    // Counts first, because the total is printed on page 1 already. Help and solution pages are
    // left out of both the count and the numbering.
    int total = 0;
    for (const auto& p : pages)
        if (!p.help) ++total;
    int n = 0;
    for (auto& p : pages) {
        if (p.help) continue;
        p.draft.page_number = ++n;
        p.draft.page_total = total;
    }
}

json ints(const std::vector<int>& v) { return json(v); }

// ---- lessons --------------------------------------------------------------------------------

struct LessonSpec {
    std::string code;
    // Counted from 0; the page header shows it plus one.
    int which;
    std::string entry;  // PhotoLoad or a123
    Home home;
    std::string name;   // the pack file's name, read by the lesson row generator
    // Base of the help page numbers; `help_number` adds a page's position to it.
    int math;
    // Numbers at which the help pages' numbering jumps ahead by one.
    std::vector<int> shifts;
};

Plan lesson_plan(const LessonSpec& ls, const CatalogOptions& o) {
    const Subject& s = subject(ls.code);
    Plan plan;
    plan.id = "lesson-" + ls.name;
    plan.kind = "lesson";
    plan.entry = ls.entry;
    plan.subject = ls.code;
    plan.home = ls.home;
    plan.path = "mesime/" + ls.name;
    // Seeding by plan id gives each plan its own sequence of questions, so adding or reordering
    // plans leaves the others unchanged. The id must therefore be set before this line.
    QuestionBank bank(subject_texts(o, ls.code), mix_seed(o.seed, plan.id));
    LessonContent content = lesson_content(subject_texts(o, ls.code), o.texts->lesson_pages, ls.which, bank);
    plan.title = content.title;
    PageHeader h;
    h.subject = s.name + " · Klasa XII";
    h.detail = "Mësimi " + std::to_string(ls.which + 1) + " · " + content.title;
    std::vector<std::string> page_names, help_names;
    for (std::size_t i = 0; i < content.pages.size(); ++i) {
        PageOut out{page_name(static_cast<int>(i), 3), content.pages[i], false};
        out.draft.header = h;
        page_names.push_back(out.name);
        plan.pages.push_back(std::move(out));
    }
    number_pages(plan.pages);
    // `helped` and `help` run in parallel: entry k of the first is the position of a lesson page,
    // and entry k of the second is the help page belonging to it.
    for (std::size_t k = 0; k < content.helped.size(); ++k) {
        int n = help_number(ls.math, ls.shifts, content.helped[k]);
        if (n < 0 || n > 99) throw std::logic_error(plan.id + ": help number " + std::to_string(n) + " has more than two digits");
        // Help names carry no leading zeros, "4" rather than "004", which keeps them apart from
        // the three-digit page names in the same pack.
        PageOut out{std::to_string(n), content.help[k], true};
        out.draft.header = h;
        out.draft.header.detail = "Ndihmë · " + content.title;
        help_names.push_back(out.name);
        plan.pages.push_back(std::move(out));
    }
    plan.points = points_text(ls.math, ls.shifts);
    plan.row = {{"Folder", "mesime"}, {"Name", ls.name}};
    // Records the positions beside the resulting names, with the base and shifts, so that a check
    // can work the names out again.
    plan.checks = {{"help_pages", ints(content.helped)}, {"help_names", help_names}, {"page_names", page_names},
                   {"math", ls.math}, {"missingPoints", ls.shifts}};
    return plan;
}

// ---- quizzes --------------------------------------------------------------------------------

// The pages a quiz draws from, in order: all of them, or for a quiz with exclusions the pack
// without its 22nd page and then without position 62 of what is left (the last page when the
// pack is shorter), as the draw takes them out.
std::vector<std::size_t> drawable_pages(std::size_t count, bool is_english) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    if (!is_english) return order;
    // The second position is counted after the first removal, so in a long pack it takes out
    // original index 63, not 62. With 30 pages, index 21 goes first, then the last of the
    // remaining 29. The emptiness test covers packs of one page.
    for (std::size_t at : {std::size_t{21}, std::size_t{62}})
        if (!order.empty()) order.erase(order.begin() + static_cast<std::ptrdiff_t>(std::min(at, order.size() - 1)));
    return order;
}

// Fills a quiz row's answer data from its pages: an entry for each question, the positions of
// the pages without one, counted in the order the draw sees them.
void quiz_row(Plan& plan, const std::string& name, bool is_shqip, bool is_english = false) {
    std::vector<std::string> answers;
    std::vector<int> missing;
    // `k` below is a position in the draw, not in the pack. With exclusions, a section page at
    // pack index 25 is recorded as 24, because the page at index 21 is gone. Excluded pages appear
    // in neither list.
    std::vector<std::size_t> order = drawable_pages(plan.pages.size(), is_english);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const PageDraft& p = plan.pages[order[k]].draft;
        if (p.kind == PageKind::QuestionCard) answers.push_back(key_entry(p.questions.at(0)));
        else missing.push_back(static_cast<int>(k));
    }
    plan.row = {{"name", name},          {"answers", join(answers, ",")}, {"missing_points", missing},
                {"isShqip", is_shqip},   {"isEnglish", is_english}};
    plan.checks = {{"key_mode", "quiz"}};
}

// A quiz as the subject's texts file lays it out: parts that open on a page without a question,
// and reading passages, so that the section draw starts at one of them.
Plan quiz_plan(const std::string& code, const std::string& name, const CatalogOptions& o, bool is_shqip,
               bool is_english = false) {
    const Subject& s = subject(code);
    const SubjectTexts& t = subject_texts(o, code);
    Plan plan;
    plan.id = "quiz-" + name;
    plan.kind = "quiz";
    plan.entry = "QuizLoad";
    plan.subject = code;
    plan.home = Home::Bundled;
    plan.path = "ushtro/" + name;
    plan.title = "Kuiz: " + s.name;
    QuestionBank bank(t, mix_seed(o.seed, plan.id));
    // Options of passages are shuffled from a stream of their own, apart from the one that seeds
    // the bank.
    Rng rng(o.seed, plan.id + "/passages");
    PageHeader h = card_header(s, "Kuiz 1", t.quiz.detail);
    std::vector<PageDraft> pages;
    int number = 1;
    for (const QuizPart& part : t.quiz.parts) {
        if (part.passage >= 0) {
            std::vector<Question> extra;
            // These questions are drawn before the passage's are prepared but come after them in
            // the quiz.
            for (const auto& c : part.then) extra.push_back(bank.next(c));
            std::vector<Question> qs = passage_questions(bank, part.passage, rng);
            // Keeps the passage's first `take` questions. The minimum stops `resize` from growing
            // the list with blank questions when the passage has fewer.
            if (part.take > 0) qs.resize(std::min<std::size_t>(qs.size(), static_cast<std::size_t>(part.take)));
            // The range on the card covers only the passage's own questions, so it must be worked
            // out before `number` moves on and without the `extra` ones: five questions from
            // number 8 read 8 to 12.
            pages.push_back(passage_card(o.texts->papers, h, bank.passage(part.passage), number,
                                         number + static_cast<int>(qs.size()) - 1));
            for (auto* run : {&qs, &extra}) {
                for (auto& q : *run) {
                    q.number = number++;
                    pages.push_back(card(h, q));
                }
            }
            continue;
        }
        // A random draw shows some of a part's questions, so its opening page tells no count.
        const auto& lines = is_shqip ? o.texts->papers.section : o.texts->papers.drawn_section;
        // The range is announced before the questions exist. It holds because the loop below adds
        // exactly `part.count` of them and numbers them without gaps.
        pages.push_back(section(lines, h, part.part, part.title, number, number + part.count - 1));
        for (int i = 0; i < part.count; ++i) {
            Question q = part.category.empty() ? bank.next() : bank.next(part.category);
            q.number = number++;
            pages.push_back(card(h, q));
        }
    }
    for (std::size_t i = 0; i < pages.size(); ++i) plan.pages.push_back({page_name(static_cast<int>(i), 3), pages[i], false});
    // Comes last because the key and the gaps are read from the finished, numbered pages.
    quiz_row(plan, name, is_shqip, is_english);
    return plan;
}

// ---- practice papers ------------------------------------------------------------------------

std::vector<std::string> rules(const std::vector<std::string>& lines, int questions) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(fill(line, {{"questions", std::to_string(questions)}}));
    return out;
}

// One entry for every page, a placeholder for pages without a question: the key of a drawn test.
std::string per_page_key(const std::vector<PageOut>& pages) {
    // The placeholder keeps entry i in line with page i even where there is no question. A cover,
    // two cards and a notes page give, for example, "-A,1B,2C,-A", so the row needs no list of
    // gaps.
    std::vector<std::string> entries;
    for (const auto& p : pages)
        entries.push_back(p.draft.kind == PageKind::QuestionCard ? key_entry(p.draft.questions.at(0)) : kNoQuestion);
    return join(entries, ",");
}

// One entry for every page with a question: the key of a test taken in order.
std::string per_question_key(const std::vector<PageOut>& pages, std::vector<int>& missing) {
    // The same four pages give "1B,2C" here, with positions 0 and 3 in `missing`. Key and gaps
    // belong together: without the gaps, a page position cannot be matched to its entry. `missing`
    // is appended to, so pass it in empty.
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].draft.kind == PageKind::QuestionCard) entries.push_back(key_entry(pages[i].draft.questions.at(0)));
        else missing.push_back(static_cast<int>(i));
    }
    return join(entries, ",");
}

std::vector<PageOut> question_cards(const PageHeader& h, QuestionBank& bank, int count, int width, int first_index = 0,
                                    int first_number = 1) {
    std::vector<PageOut> out;
    for (int i = 0; i < count; ++i) {
        Question q = bank.next();
        // Names and numbers count separately: behind a cover, `first_index` is 1 while
        // `first_number` stays 1, so question 1 sits on page "002".
        q.number = first_number + i;
        out.push_back({page_name(first_index + i, width), card(h, std::move(q)), false});
    }
    return out;
}

// What the shipped practice tests of 2019 share: the plan's identity and home, the paper's
// header on its cover and notes page, the header of its question cards.
struct PracticeFrame {
    Plan plan;
    PageHeader paper;
    PageHeader card;
};

PracticeFrame practice_frame(const std::string& subject_id, const std::string& name) {
    const Subject& s = subject(subject_id);
    PracticeFrame f;
    f.plan.id = "practice-" + name;
    f.plan.kind = "practice";
    f.plan.entry = "Load";
    f.plan.subject = subject_id;
    f.plan.home = Home::Package;
    f.plan.path = "praktika/" + name;
    f.plan.title = "Test praktik 2019";
    f.paper.subject = s.name;
    f.paper.title = "TEST PRAKTIK";
    f.paper.detail = "Sipas modelit të Maturës 2019";
    f.card = card_header(s, "Test praktik 2019", "Matura Shtetërore");
    return f;
}

// `questions` must be the final count, since the rules printed on the cover quote it.
PageDraft practice_cover(const CatalogOptions& o, const PracticeFrame& f, int questions) {
    return cover(f.paper, subject(f.plan.subject).upper, "Sipas modelit të Maturës Shtetërore 2019",
                 rules(o.texts->papers.practice_rules, questions));
}

Plan drawn_practice(const CatalogOptions& o) {
    PracticeFrame f = practice_frame("mat", "mat-2019-qershor");
    // These names refer to the members of `f`, not to copies, so `practice_cover`, which is given
    // `f`, sees the same plan.
    auto& [plan, paper, h] = f;
    QuestionBank bank(subject_texts(o, "mat"), mix_seed(o.seed, plan.id));
    const int questions = 22;
    // The cover is "001", the 22 cards are "002" to "023" and the notes page is "024", so the key
    // has 24 entries.
    plan.pages.push_back({page_name(0, 3), practice_cover(o, f, questions), false});
    for (auto& p : question_cards(h, bank, questions, 3, 1)) plan.pages.push_back(std::move(p));
    plan.pages.push_back({page_name(questions + 1, 3), notes(paper), false});
    plan.pages.front().draft.page_number = 1;
    plan.pages.front().draft.page_total = 0;
    // `missing` stays empty because the key already has an entry for the cover and for the notes
    // page.
    plan.row = {{"mUri", storage_link(o.base_url, plan.path)}, {"folder", "praktika"}, {"urdu", per_page_key(plan.pages)},
                {"missing", json::array()},                     {"nrQues", 20},        {"isShqip", false}};
    plan.checks = {{"key_mode", "per_page"}};
    // The move is needed: `plan` names a member of `f`, which a plain return would copy with all
    // its pages.
    return std::move(plan);
}

Plan in_order_practice(const CatalogOptions& o) {
    PracticeFrame f = practice_frame("shq", "shq-2019-qershor");
    auto& [plan, paper, h] = f;
    QuestionBank bank(subject_texts(o, "shq"), mix_seed(o.seed, plan.id));
    Rng rng(o.seed, plan.id + "/passages");
    std::vector<PageDraft> pages;
    int number = 1;
    // Puts the passage card before its questions. `number` is shared with the lambda below, so
    // numbering runs on across passages and single questions.
    auto passage = [&](int which) {
        std::vector<Question> qs = passage_questions(bank, which, rng);
        pages.push_back(
            passage_card(o.texts->papers, h, bank.passage(which), number, number + static_cast<int>(qs.size()) - 1));
        for (auto& q : qs) {
            q.number = number++;
            pages.push_back(card(h, q));
        }
    };
    auto some = [&](const std::string& category, int count) {
        for (int i = 0; i < count; ++i) {
            Question q = bank.next(category);
            q.number = number++;
            pages.push_back(card(h, q));
        }
    };
    // The order of these four calls fixes the numbering, the bank's draws and the passage
    // shuffles; swapping two of them changes the paper.
    passage(3);
    some("grammar", 7);
    passage(0);
    some("literature", 5);
    std::vector<PageOut> out;
    // The cover is made only now because the question count, one less than the next free number,
    // is not known until the pages are drawn.
    out.push_back({page_name(0, 3), practice_cover(o, f, number - 1), false});
    // The current size of `out` is the next page's position, so with the cover at 0 the first
    // passage card becomes "002".
    for (auto& p : pages) out.push_back({page_name(static_cast<int>(out.size()), 3), p, false});
    out.push_back({page_name(static_cast<int>(out.size()), 3), notes(paper), false});
    out.front().draft.page_number = 1;
    plan.pages = std::move(out);
    std::vector<int> missing;
    // Position 0, the cover, and 1, the first passage card, open the list of gaps; the notes page
    // closes it.
    std::string key = per_question_key(plan.pages, missing);
    plan.row = {{"mUri", storage_link(o.base_url, plan.path)}, {"folder", "praktika"}, {"urdu", key},
                {"missing", missing},                           {"nrQues", 20},        {"isShqip", true}};
    plan.checks = {{"key_mode", "per_question"}};
    return std::move(plan);
}

// A practice paper of question pages only, so that its row works in either mode of the test.
Plan plain_practice(const std::string& code, const std::string& name, const std::string& entry, Home home, int count,
                    const CatalogOptions& o) {
    const Subject& s = subject(code);
    Plan plan;
    plan.id = (home == Home::Builtins ? "builtin-practice-" : "practice-") + name;
    plan.kind = home == Home::Builtins ? "builtin-practice" : "practice";
    plan.entry = entry;
    plan.subject = code;
    plan.home = home;
    plan.path = "praktika/" + name;
    // Takes the year from fixed places: "tik-2020-qershor" gives "2020". A name must start with a
    // three-letter code and a dash for this to work.
    std::string year = name.substr(4, 4);
    plan.title = "Test praktik " + year;
    QuestionBank bank(subject_texts(o, code), mix_seed(o.seed, plan.id));
    PageHeader h = card_header(s, "Test praktik " + year, "Matura Shtetërore");
    // Built-in pages are named "01" to "22", those in packs "001" to "022".
    plan.pages = question_cards(h, bank, count, home == Home::Builtins ? 2 : 3);
    // There are only question cards here, so the key by page and the key by question are the same
    // text.
    std::string key = per_page_key(plan.pages);
    if (entry == "LocalFiles") {
        // The pack is saved under the link name and looked up under the row object's name: the two agree.
        plan.row = {{"mUri", storage_link(o.base_url, plan.path)}, {"object_name", name}, {"urdu", key},
                    {"missing", json::array()}};
    } else {
        std::vector<std::string> names;
        // A built-in row lists its pages by full path, such as "praktika/mat-2018-qershor/01", in
        // the same order as the key's entries.
        for (const auto& p : plan.pages) names.push_back(plan.path + "/" + p.name);
        plan.row = {{"Pytjet", names}, {"missingPoints", json::array()}, {"pergjigjet", key}};
    }
    plan.checks = {{"key_mode", "per_page"}};
    return plan;
}

// ---- exam papers with solutions -------------------------------------------------------------

Question open_question(QuestionBank& bank, const std::string& category, int points) {
    Question q = bank.next(category);
    // An empty option list is what marks a question as open further on: `solution_page` adds up
    // points by it. No option can be correct then, hence -1.
    q.options.clear();
    q.correct = -1;
    q.points = points;
    // Wording such as "… është:" only reads right above a list of options.
    if (q.text.find("është:") != std::string::npos || q.text.find("janë:") != std::string::npos)
        throw std::logic_error("an open question worded for options: " + q.text);
    return q;
}

// A run of questions that starts on a new page, with its heading and, for a reading passage,
// the text the questions refer to.
struct Group {
    std::string heading;
    std::string subheading;
    // Text here is also what marks a passage group: `paper_pages` rewrites the subheading of such
    // a group.
    std::vector<std::string> paragraphs;
    std::vector<Question> questions;
};

// The groups of a paper as the subject's texts file lists them, questions drawn in that order.
std::vector<Group> paper_groups(const SubjectTexts& t, QuestionBank& bank, Rng& rng) {
    std::vector<Group> groups;
    for (const PaperGroup& g : t.paper) {
        if (g.passage >= 0) {
            const CaseStudy& passage = bank.passage(g.passage);
            // The subheading stays empty because it quotes question numbers, and those are given
            // only once all groups exist.
            groups.push_back({passage.heading, "", passage.paragraphs, passage_questions(bank, g.passage, rng)});
            continue;
        }
        Group out{g.heading, g.subheading, {}, {}};
        for (const PaperItem& item : g.items) {
            // An item without a category brings its own written question. Otherwise one is drawn
            // from the category, and an open item loses its options and takes the item's points.
            if (item.category.empty()) out.questions.push_back(item.written);
            else if (item.open) out.questions.push_back(open_question(bank, item.category, item.points));
            else out.questions.push_back(bank.next(item.category));
        }
        groups.push_back(std::move(out));
    }
    return groups;
}

PageDraft solution_page(const PaperTexts& t, const PageHeader& h, const std::vector<Question>& qs) {
    PageDraft p;
    p.kind = PageKind::Solution;
    p.header = h;
    p.header.variant = "Zgjidhjet";
    p.heading = "Zgjidhje";
    p.questions = qs;
    // Figures are dropped only from this page's copy of the questions; the question page keeps
    // them.
    for (auto& q : p.questions) q.figure = {};
    int open_points = 0;
    // Only questions without options count. A single open question with points is enough to switch
    // the page to the note for open questions.
    for (const auto& q : qs)
        if (q.options.empty()) open_points += q.points;
    p.note = open_points > 0 ? t.solution_note_open : t.solution_note_choice;
    return p;
}

// Fills question pages in order: a question goes on the current page while both that page and
// its solution page still fit, otherwise on a fresh one.
std::vector<PageDraft> paginate(const std::vector<Group>& groups, const PageHeader& h, const CatalogOptions& o) {
    std::vector<PageDraft> pages;
    // Both pages are measured because each question page gets one solution page with the same
    // questions, and either can be the taller.
    auto fits = [&](const PageDraft& p) {
        return o.measure(p) <= o.page_limit && o.measure(solution_page(o.texts->papers, h, p.questions)) <= o.page_limit;
    };
    for (const auto& g : groups) {
        PageDraft page;
        page.kind = PageKind::Questions;
        page.header = h;
        // Heading, subheading and passage go on the group's first page only. Pages that continue
        // the group start bare and so have more room.
        page.heading = g.heading;
        page.subheading = g.subheading;
        page.paragraphs = g.paragraphs;
        for (const auto& q : g.questions) {
            // The question is tried on a copy, so that `page` is still intact when the trial turns
            // out too tall.
            PageDraft trial = page;
            trial.questions.push_back(q);
            if (fits(trial)) {
                page = std::move(trial);
                continue;
            }
            // With nothing on the page yet, a fresh page would be the same or nearly so, which
            // means heading, passage and this question cannot be placed together. Splitting a
            // passage is not attempted.
            if (page.questions.empty()) throw std::logic_error("question " + std::to_string(q.number) + " does not fit a page");
            pages.push_back(std::move(page));
            // `page` was moved from on the line before, so it is reset before being filled again.
            page = PageDraft{};
            page.kind = PageKind::Questions;
            page.header = h;
            page.questions.push_back(q);
            if (!fits(page)) throw std::logic_error("question " + std::to_string(q.number) + " does not fit a page");
        }
        // A group without questions produces no page, so its heading does not appear either.
        if (!page.questions.empty()) pages.push_back(std::move(page));
    }
    return pages;
}

// A paper with solutions: a cover, question pages, a notes page; solution pages named by the
// points file's rule. Used for the exam-paper packs and the built-in paper folders.
struct PaperPages {
    std::vector<PageOut> pages;      // question pages, in order
    std::vector<PageOut> solutions;  // solution pages
    std::vector<int> solved;         // positions of pages with a solution
};

PaperPages paper_pages(const std::string& code, const std::string& year, const std::string& month_text,
                       const std::string& variant, int math, const std::vector<int>& shifts, bool with_notes,
                       std::size_t question_pages, const CatalogOptions& o, const std::string& id) {
    const Subject& s = subject(code);
    QuestionBank bank(subject_texts(o, code), mix_seed(o.seed, id));
    Rng rng(o.seed, id + "/passages");
    std::vector<Group> groups = paper_groups(subject_texts(o, code), bank, rng);
    int number = 1;
    // Numbers and points are set before paging, because `paginate` copies the questions into pages
    // and the measured height should include the final text.
    for (auto& g : groups) {
        int first = number;
        for (auto& q : g.questions) {
            q.number = number++;
            // Questions that bring no points of their own count one.
            if (q.points == 0) q.points = 1;
        }
        if (!g.paragraphs.empty())
            g.subheading = fill(o.texts->papers.paper_passage,
                                {{"first", std::to_string(first)}, {"last", std::to_string(number - 1)}});
    }
    PageHeader h;
    h.subject = s.name;
    h.title = "MATURA SHTETËRORE " + year;
    h.detail = month_text;
    h.variant = variant;
    std::vector<PageDraft> qpages = paginate(groups, h, o);
    // Surplus pages are cut from the end, so the remaining question numbers still run from 1
    // without gaps.
    if (qpages.size() > question_pages) qpages.resize(question_pages);
    // Counted after the cut, so that the cover states the number of questions the paper really
    // contains.
    int total_q = 0;
    for (const auto& p : qpages) total_q += static_cast<int>(p.questions.size());
    PaperPages out;
    out.pages.push_back(
        {"", cover(h, s.upper, month_text + " " + year, rules(o.texts->papers.exam_rules, total_q)), false});
    for (auto& p : qpages) {
        // The size before the push is the position this page is about to take; behind the cover
        // the first one is 1.
        out.solved.push_back(static_cast<int>(out.pages.size()));
        // The solution page is made before `p` is moved into the list on the next line; the other
        // way round its questions would be gone.
        out.solutions.push_back({"", solution_page(o.texts->papers, h, p.questions), true});
        out.pages.push_back({"", std::move(p), false});
    }
    if (with_notes) out.pages.push_back({"", notes(h), false});
    for (std::size_t i = 0; i < out.pages.size(); ++i) out.pages[i].name = page_name(static_cast<int>(i), 3);
    number_pages(out.pages);
    for (std::size_t k = 0; k < out.solutions.size(); ++k) {
        // With `math` 1 and shift 4, the pages at positions 1, 2, 3 and 4 get solutions "2", "3",
        // "5" and "6".
        int n = help_number(math, shifts, out.solved[k]);
        if (n < 0 || n > 99) throw std::logic_error(id + ": solution number " + std::to_string(n) + " has more than two digits");
        out.solutions[k].name = std::to_string(n);
    }
    return out;
}

Plan exam_plan(const std::string& code, const std::string& year, const CatalogOptions& o) {
    const Subject& s = subject(code);
    const std::string name = code + "-" + year + "-qershor";
    Plan plan;
    plan.id = "paper-" + name;
    plan.kind = "paper";
    plan.entry = "FilesSet";
    plan.subject = code;
    plan.home = Home::Package;
    plan.path = "provime/" + name;
    plan.title = "Matura " + year;
    const int math = 1;
    const std::vector<int> shifts = {4};
    PaperPages pp = paper_pages(code, year, "Sesioni i qershorit", "Varianti A", math, shifts, true, 99, o, plan.id);
    std::vector<std::string> page_names, solution_names;
    // Question pages come first in the plan, solution pages after them; the names are noted before
    // each page is moved away.
    for (auto& p : pp.pages) {
        page_names.push_back(p.name);
        plan.pages.push_back(std::move(p));
    }
    for (auto& p : pp.solutions) {
        solution_names.push_back(p.name);
        plan.pages.push_back(std::move(p));
    }
    plan.points = points_text(math, shifts);
    // Unlike the practice links, this one puts "provim/" before the plan's path, so the text after
    // the first "%2F" still holds a folder: "provime%2Fmat-2021-qershor".
    json record = {{"Linku", storage_link(o.base_url, "provim/" + plan.path)},
                   {"Lenda", s.record},
                   {"Viti", year},
                   {"Muaji", "Qershor"},
                   {"Grupi", "A"},
                   {"Numri", "1"}};
    plan.row = {{"mUri", record["Linku"]}, {"record", record}};
    plan.checks = {{"help_pages", ints(pp.solved)}, {"help_names", solution_names}, {"page_names", page_names},
                   {"math", math}, {"missingPoints", shifts}};
    return plan;
}

// ---- built-in paper folders for the test row generator ------------------------------------

struct FolderSpec {
    std::string code;
    std::string folder;  // words joined by "-"; the tenth character is "M" or "N"
    std::string year;
    std::string month;
    int math;
    std::vector<int> shifts;
};

// Returns at least one word, even for empty text, and keeps empty words: "a--b" gives three.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char ch : s) {
        if (ch == sep) out.emplace_back();
        else out.back() += ch;
    }
    return out;
}

Plan folder_paper(const FolderSpec& f, const CatalogOptions& o) {
    const Subject& s = subject(f.code);
    // The length is tested first, so that index 9 exists. In "mat-Prov-Maj-2018-A" the tenth
    // character is the M of "Maj", in "mat-Modl-Nr1-Qershor-2020" the N of "Nr1".
    if (f.folder.size() < 10 || (f.folder[9] != 'M' && f.folder[9] != 'N'))
        throw std::logic_error(f.folder + ": the tenth character of a paper folder's name must be M or N");
    std::vector<std::string> words = split(f.folder, '-');
    // A second word beginning with M, as in "Modl", selects the layout with five words; the other
    // layout needs four. The count is checked here because the labels below index into `words`.
    const bool m_layout = words.size() > 1 && !words[1].empty() && words[1][0] == 'M';
    if (words.size() < (m_layout ? 5u : 4u)) throw std::logic_error(f.folder + ": too few words for its label layout");
    Plan plan;
    plan.id = "builtin-paper-" + f.folder;
    plan.kind = "builtin-paper";
    plan.entry = "PytjetHolder";
    plan.subject = f.code;
    plan.home = Home::Builtins;
    plan.path = "testet/" + f.code + "/" + f.folder;
    plan.title = "Matura " + f.year;
    plan.companion = f.folder + ".info";
    // Short papers: the cover and three question pages.
    PaperPages pp = paper_pages(f.code, f.year, f.month, "", f.math, f.shifts, false, 3, o, plan.id);
    std::vector<std::string> questions, solutions;
    for (auto& p : pp.pages) {
        questions.push_back(plan.path + "/" + p.name);
        plan.pages.push_back(std::move(p));
    }
    for (auto& p : pp.solutions) {
        // The full path is noted before the page's own name gets its "z/" prefix; swapped, the row
        // would point to "z/z/".
        solutions.push_back(plan.path + "/z/" + p.name);
        p.name = "z/" + p.name;
        plan.pages.push_back(std::move(p));
    }
    plan.points = points_text(f.math, f.shifts);
    // "mat-Prov-Maj-2018-A" gives the labels "2018" and "Maj"; "mat-Modl-Nr1-Qershor-2020" gives
    // "2020" and "Qershor".
    std::string label1 = m_layout ? words[4] : words[3], label2 = m_layout ? words[3] : words[2];
    plan.row = {{"folder", f.folder},  {"labels", {"I", label1, label2, s.name}}, {"Pytjet", questions},
                {"Zgjidhjet", solutions}, {"math", f.math},                         {"missingPoints", f.shifts}};
    plan.checks = {{"help_pages", ints(pp.solved)}, {"math", f.math}, {"missingPoints", f.shifts}};
    return plan;
}

}  // namespace

// Returns the plans in a fixed order, and the same options lead to the same draws. It throws when
// the texts are absent, when a builder meets content it cannot place or name, or when two plans
// collide.
std::vector<Plan> build_catalog(const CatalogOptions& o) {
    if (!o.texts) throw std::invalid_argument("the catalog needs the demo texts");
    std::vector<Plan> plans;
    // Lessons: one to download, one shipped in the package, per subject. The names carry the
    // words the lesson row generator reads: type, group, month, year, number.
    const std::vector<LessonSpec> lessons = {
        {"mat", 0, "PhotoLoad", Home::Bundled, "mat-A-tetor-2021-1", 1, {3}},
        {"mat", 1, "a123", Home::Package, "mat-A-dhjetor-2021-2", 11, {14, 15}},
        {"shq", 0, "PhotoLoad", Home::Bundled, "shq-A-tetor-2021-1", 1, {2}},
        {"shq", 1, "a123", Home::Package, "shq-A-janar-2022-2", 21, {99}},
        {"tik", 0, "PhotoLoad", Home::Bundled, "tik-A-tetor-2021-1", 1, {5}},
        {"tik", 1, "a123", Home::Package, "tik-A-shkurt-2022-2", 31, {33}},
    };
    // A lesson's name must be unique on its own account, since both its id and its path are made
    // from it.
    for (const auto& l : lessons) plans.push_back(lesson_plan(l, o));

    plans.push_back(quiz_plan("mat", "mat-kuiz-1", o, false));
    plans.push_back(quiz_plan("shq", "shq-kuiz-1", o, true));
    // Drawn with exclusions: two pages are taken out and positions 22 to 30 never drawn.
    plans.push_back(quiz_plan("tik", "tik-kuiz-1", o, false, true));

    plans.push_back(drawn_practice(o));
    plans.push_back(in_order_practice(o));
    plans.push_back(plain_practice("tik", "tik-2020-qershor", "LocalFiles", Home::Bundled, 22, o));

    for (const auto& code : {"mat", "shq", "tik"}) plans.push_back(exam_plan(code, "2021", o));

    plans.push_back(plain_practice("mat", "mat-2018-qershor", "Holder", Home::Builtins, 22, o));
    plans.push_back(plain_practice("shq", "shq-2018-qershor", "Holder", Home::Builtins, 22, o));

    // With at most three question pages each, the bases and shifts give solutions 2, 4, 5 for the
    // first folder, 2, 3, 4 for the second, 3, 4, 5 less the shift at 2 for none, and 6, 8, 9 for
    // the last.
    const std::vector<FolderSpec> folders = {
        {"mat", "mat-Prov-Maj-2018-A", "2018", "Sesioni i majit", 1, {3}},
        {"mat", "mat-Modl-Nr1-Qershor-2020", "2020", "Test model", 0, {1}},
        {"shq", "shq-Prov-Maj-2019-B", "2019", "Sesioni i majit", 1, {2}},
        {"tik", "tik-Modl-Nr2-Prill-2021", "2021", "Test model", 5, {7}},
    };
    for (const auto& code : {"mat", "shq", "tik"}) {
        Plan tree;
        tree.id = "builtin-papers-" + std::string(code);
        tree.kind = "builtin-papers";
        tree.entry = "TestGenerator";
        tree.subject = code;
        tree.home = Home::Builtins;
        tree.path = "testet/" + std::string(code);
        tree.title = "Provime me zgjidhje";
        json papers = json::array();
        for (const auto& f : folders) {
            // `code` is a plain character pointer here, but the comparison is by content because
            // `f.code` is a string.
            if (f.code != code) continue;
            Plan p = folder_paper(f, o);
            // Id and row are copied into the tree before the paper is moved into the list. The
            // papers therefore stand ahead of their tree, which refers to them by id and repeats
            // their rows.
            tree.papers.push_back(p.id);
            papers.push_back(p.row);
            plans.push_back(std::move(p));
        }
        // The generator's path starts with the built-ins folder as the scene names it.
        tree.row = {{"path", "content/builtins/" + tree.path}, {"Lenda", subject(code).name}, {"papers", papers}};
        // An empty object rather than the default null, so the field has the same JSON type as in
        // the other plans.
        tree.checks = json::object();
        plans.push_back(std::move(tree));
    }

    // Every id names one plan and every file one pack.
    for (std::size_t i = 0; i < plans.size(); ++i)
        for (std::size_t k = i + 1; k < plans.size(); ++k)
            if (plans[i].id == plans[k].id || (plans[i].home == plans[k].home && plans[i].path == plans[k].path))
                throw std::logic_error("two plans share " + plans[i].id + " or " + plans[i].path);
    return plans;
}

}  // namespace demo
