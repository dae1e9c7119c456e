// The demo content generator's parts: questions, page layout, the scanner look, and a run
// that fails halfway.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "Canvas.h"
#include "Catalog.h"
#include "Composer.h"
#include "QuestionBank.h"
#include "TextRenderer.h"
#include "Texts.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

// Tests the demo generator from its parts up to the finished program. Question banks, text
// loading, page drawing and the scan effect are called directly, while the last two tests start
// the generator as a process of its own and judge it by exit code, log and output folder. The
// shipped texts are loaded once and shared; tests of broken texts write changed copies to a
// temporary folder. The catalog tests join the parts: the texts supply the wording, and a Composer
// tells the catalog how tall each page draft would be.
std::string font_dir() { return fs::path(PROVIM_FONT_REGULAR).parent_path().string(); }

// The texts the build ships, read once.
const demo::DemoTexts& texts() {
    // A static local is built at the first call, so a throw from loading surfaces in the test that
    // asks first and not before main. The reference handed out stays valid for the rest of the
    // run.
    static const demo::DemoTexts t = demo::load_texts(PROVIM_DEMO_TEXTS_DIR);
    return t;
}

// The size test must come first: with a tail longer than s the unsigned subtraction would wrap
// round and compare would throw. An empty tail matches every string.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(DemoQuestions, EveryCategoryGivesFourDistinctOptionsAndMarksTheRightOne) {
    // Numbers are drawn: run many seeds so that a rare collision of options shows up here, not
    // in a clean build.
    int checked = 0;
    for (const char* subject : {"mat", "shq", "tik"}) {
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            // A new bank for every seed, then one question from each of its categories in turn, so
            // each category is tried with 300 different seeds per subject.
            demo::QuestionBank bank(texts().subject(subject), seed);
            for (const auto& category : bank.categories()) {
                demo::Question q = bank.next(category);
                ASSERT_EQ(q.options.size(), 4u) << subject << " " << category;
                std::set<std::string> distinct(q.options.begin(), q.options.end());
                // A set drops duplicates, so four options with two alike would leave a size of 3.
                ASSERT_EQ(distinct.size(), 4u) << subject << " " << category << ": " << q.text;
                // Both bounds are ASSERTs because the next check uses correct as an index; a bad
                // value has to end the test before that.
                ASSERT_GE(q.correct, 0);
                ASSERT_LT(q.correct, 4);
                // The worked answer states the option marked right.
                EXPECT_TRUE(ends_with(q.answer, q.options[static_cast<std::size_t>(q.correct)]))
                    << subject << " " << category << ": answer \"" << q.answer << "\", right option \""
                    << q.options[static_cast<std::size_t>(q.correct)] << "\"";
                EXPECT_FALSE(q.steps.empty()) << subject << " " << category;
                ++checked;
            }
        }
    }
    // Guards against loops that pass by checking nothing. Three subjects with 300 seeds make 900
    // rounds, so the limit is only passed if the banks list more than one category on average.
    EXPECT_GT(checked, 1000);
}

TEST(DemoQuestions, RightAnswersSpreadOverTheFourLetters) {
    demo::QuestionBank bank(texts().subject("mat"), 7);
    int counts[4] = {0, 0, 0, 0};
    // An even spread would give about 100 to each letter. The limit of 60 leaves room for chance,
    // and the fixed seed makes the counts the same on every run.
    for (int i = 0; i < 400; ++i) ++counts[bank.next().correct];
    for (int c : counts) EXPECT_GT(c, 60) << "a key that is mostly one letter is no test";
}

TEST(DemoQuestions, PassageQuestionsKeepTheirRightAnswerFirstUntilShuffled) {
    demo::QuestionBank shq(texts().subject("shq"), 1);
    ASSERT_EQ(shq.passage_count(), 4);
    for (int i = 0; i < shq.passage_count(); ++i) {
        const demo::CaseStudy& c = shq.passage(i);
        EXPECT_FALSE(c.paragraphs.empty());
        ASSERT_GE(c.questions.size(), 6u);
        // Taken by value, since shuffling changes the question and the passage is only lent as
        // const.
        for (auto q : c.questions) {
            EXPECT_EQ(q.answer, q.options[0]);
            demo::Rng rng(3, q.text);
            demo::shuffle_options(q, rng);
            // The index has to move with the option: if the right one goes from place 0 to place
            // 2, correct must become 2.
            EXPECT_EQ(q.options[static_cast<std::size_t>(q.correct)], q.answer);
        }
    }
}

TEST(DemoQuestions, EqualOptionsAreRefused) {
    demo::Question q;
    q.text = "?";
    q.options = {"1", "2", "1", "3"};
    demo::Rng rng(1);
    // With "1" in two places, one letter could not be the only right one, so the shuffle throws
    // instead of choosing.
    EXPECT_THROW(demo::shuffle_options(q, rng), std::logic_error);
}

// A small texts file with one of everything a reader checks.
nlohmann::json small_texts() {
    // The edits below address this text by position, so adding or moving an item changes the paths
    // they expect. "grammar" has a deck here and "linear" has none, so both ways of supplying a
    // category are present. There is one passage, which makes 0 the only valid passage number.
    return nlohmann::json::parse(R"({
      "categories": ["grammar", "linear"],
      "decks": {"grammar": [{"text": "Pyetja?", "options": ["a", "b", "c", "d"], "steps": ["Sepse a."]}]},
      "passages": [{"heading": "Titulli", "paragraphs": ["Teksti."],
                    "questions": [{"text": "Pyetja?", "options": ["a", "b", "c", "d"], "steps": ["Sepse a."]}]}],
      "lessons": [{"title": "Mësimi", "intro": {"goals": ["qëllimi"], "paragraphs": ["hyrja"]},
                   "theory": [{"heading": "1. Teoria", "paragraphs": ["teksti"],
                               "figure": {"kind": "Parabola", "values": [1, 0, -1]},
                               "examples": [{"category": "linear"}]}],
                   "exercises": [[{"category": "grammar", "open": false},
                                  {"task": "Shkruani.", "sample": ["shembull"], "answer": "përgjigja"}]]}],
      "paper": [{"heading": "Pjesa I", "subheading": "Rrethoni.",
                 "questions": [{"category": "grammar"}, {"category": "linear", "open": true, "points": 3},
                               {"text": "Ese.", "points": 10, "steps": ["skema"], "answer": "sipas skemës"}]},
                {"passage": 0}],
      "quiz": {"detail": "Ushtrime", "parts": [{"part": "Pjesa I", "title": "Gramatikë", "count": 2},
                                              {"passage": 0, "take": 1, "then": ["grammar"]}]}
    })");
}

// Turns the outcome of a load into a string that can be compared. Only TextsError is caught; an
// exception of another type goes on and fails the test. The file is read as "shq" whatever its
// content.
std::string load_error(const fs::path& file) {
    try {
        demo::load_subject_texts(file, "shq");
    } catch (const demo::TextsError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(DemoTexts, AFaultNamesTheFileAndTheJsonPath) {
    fs::path dir = testing_support::make_temp_dir("demo-texts");
    const fs::path file = dir / "shq.json";
    testing_support::write_file(file, small_texts().dump());
    // The unedited text must load first; otherwise a case below could fail for a reason other than
    // its own edit.
    ASSERT_EQ(load_error(file), "(loaded)");
    const demo::SubjectTexts good = demo::load_subject_texts(file, "shq");
    EXPECT_EQ(good.lessons.at(0).theory.at(0).figure.values, (std::vector<double>{1, 0, -1}));

    using ptr = nlohmann::json::json_pointer;
    const std::string unbuilt = ": no question generator and no deck of this file has that name";
    struct Case {
        const char* fault;
        std::function<void(nlohmann::json&)> edit;
        std::string expected;  // after "<file>: "
    } cases[] = {
        {"missing key", [](auto& j) { j["lessons"][0].erase("title"); }, "at /lessons/0: missing key \"title\""},
        {"missing top key", [](auto& j) { j.erase("categories"); }, "at /: missing key \"categories\""},
        {"wrong type", [](auto& j) { j[ptr("/decks/grammar/0/options")] = "a"; },
         "at /decks/grammar/0/options: expected an array, found a string"},
        {"wrong item type", [](auto& j) { j[ptr("/lessons/0/exercises/0/0/open")] = 1; },
         "at /lessons/0/exercises/0/0/open: expected true or false, found a number"},
        {"unknown category", [](auto& j) { j["categories"][1] = "grammer"; },
         "at /categories/1: unknown category \"grammer\"" + unbuilt},
        {"unknown exercise category", [](auto& j) { j[ptr("/lessons/0/exercises/0/0/category")] = "algebra"; },
         "at /lessons/0/exercises/0/0/category: unknown category \"algebra\"" + unbuilt},
        {"deck shadowing a generator", [](auto& j) { j["decks"]["linear"] = j["decks"]["grammar"]; },
         "at /decks/linear: deck \"linear\" has the name of a question generator"},
        {"misspelt key", [](auto& j) { j[ptr("/passages/0/paragrafs")] = nlohmann::json::array(); },
         "at /passages/0/paragrafs: unknown key \"paragrafs\""},
        {"three options", [](auto& j) { j[ptr("/decks/grammar/0/options")].erase(3); },
         "at /decks/grammar/0/options: expected four options (the right one first), found 3"},
        {"equal options", [](auto& j) { j[ptr("/passages/0/questions/0/options/2")] = "a"; },
         "at /passages/0/questions/0/options: two options read \"a\""},
        {"empty text", [](auto& j) { j[ptr("/lessons/0/intro/goals/0")] = ""; },
         "at /lessons/0/intro/goals/0: expected a text, found an empty string"},
        {"unknown figure", [](auto& j) { j[ptr("/lessons/0/theory/0/figure/kind")] = "Hexagon"; },
         "at /lessons/0/theory/0/figure/kind: unknown figure kind \"Hexagon\""},
        {"no such passage", [](auto& j) { j[ptr("/paper/1/passage")] = 1; },
         "at /paper/1/passage: expected a number from 0 to 0"},
        {"points of a closed question", [](auto& j) { j[ptr("/paper/0/questions/0/points")] = 2; },
         "at /paper/0/questions/0/points: only an open question carries its points"},
        {"unknown quiz category", [](auto& j) { j[ptr("/quiz/parts/1/then/0")] = "gramatika"; },
         "at /quiz/parts/1/then/0: unknown category \"gramatika\"" + unbuilt},
        {"unknown placeholder", [](auto& j) { j[ptr("/lessons/0/theory/0/examples/0/text")] = "Zgjidhni {formul}."; },
         "at /lessons/0/theory/0/examples/0/text: unknown placeholder \"{formul}\""},
    };
    for (const auto& c : cases) {
        // A fresh text for each case, so that one file never holds two faults and the reported one
        // is known.
        nlohmann::json j = small_texts();
        c.edit(j);
        testing_support::write_file(file, j.dump(2));
        // The whole message is compared, so a change to its wording or to the path it names shows
        // up here.
        EXPECT_EQ(load_error(file), file.string() + ": " + c.expected) << c.fault;
    }

    // The wording every subject shares checks its placeholders the same way.
    nlohmann::json common = nlohmann::json::parse(testing_support::read_file(fs::path(PROVIM_DEMO_TEXTS_DIR) / "common.json"));
    common[ptr("/papers/exam_rules/1")] = "Testi ka {question} pyetje.";
    testing_support::write_file(dir / "common.json", common.dump());
    try {
        demo::load_common_texts(dir / "common.json");
        // Reached only if nothing was thrown; without it a loader that accepts the text would pass
        // this test.
        ADD_FAILURE() << "a misspelt placeholder was taken";
    } catch (const demo::TextsError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (dir / "common.json").string() + ": at /papers/exam_rules/1: unknown placeholder \"{question}\"");
    }

    // Faults of the file itself: not JSON, too deep, too big, not there.
    testing_support::write_file(file, std::string("{\n  \"categories\": [\"grammar\",\n}\n"));
    EXPECT_EQ(load_error(file).rfind(file.string() + ": not valid JSON at line 3, column 1: ", 0), 0u) << load_error(file);
    // The brackets are balanced, so the text is valid JSON and its depth, 40 arrays against 16
    // levels, is the only fault.
    testing_support::write_file(file, "{\"categories\": " + std::string(40, '[') + std::string(40, ']') + "}");
    EXPECT_EQ(load_error(file), file.string() + ": values nest deeper than 16 levels");
    // One byte over the limit. Blanks alone are not JSON either, so getting the size message shows
    // that the size is tested before parsing.
    testing_support::write_file(file, std::string(demo::kTextsMaxBytes + 1, ' '));
    EXPECT_NE(load_error(file).find(": the texts file has 1048577 bytes, more than the 1048576"), std::string::npos);
    fs::remove(file);
    EXPECT_EQ(load_error(file).rfind(file.string() + ": cannot read the texts file", 0), 0u) << load_error(file);
    fs::remove_all(dir);
}

TEST(DemoTexts, TheCategoryTableCoversEveryCategoryTheCatalogUses) {
    // Every generator is dealt by some subject's round robin, so the option test above draws it.
    std::set<std::string> dealt;
    // Gathers the categories of all subjects in one set; a generator needs to be dealt by just one
    // of them.
    for (const auto& code : demo::text_subjects())
        for (const auto& c : texts().subject(code).categories) dealt.insert(c);
    for (const auto& g : demo::generator_categories()) EXPECT_TRUE(dealt.count(g)) << g << " is in no subject's categories";
    // The catalog asks for categories by name (papers, quizzes, lessons): building it all asks
    // for every one of them.
    demo::TextRenderer text(font_dir());
    demo::Composer composer(text, 0.75);
    demo::CatalogOptions o;
    o.base_url = "file:///demo/";
    o.texts = &texts();
    // The callback holds composer by reference and o.texts is a plain pointer, so both must
    // outlive build_catalog. The composer lives to the end of the test, and the texts are static.
    o.measure = [&](const demo::PageDraft& p) { return composer.measure(p); };
    o.page_limit = demo::Composer::page_limit();
    std::vector<demo::Plan> plans;
    // Declared outside the macro and assigned inside it, because the macro puts its statement in a
    // block of its own.
    ASSERT_NO_THROW(plans = demo::build_catalog(o));
    EXPECT_GT(plans.size(), 15u);
    // A bank refuses a category that nothing builds, naming its file.
    demo::QuestionBank bank(texts().subject("tik"), 1);
    try {
        bank.next("grammar");
        ADD_FAILURE() << "a tik bank dealt a grammar question";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("tik.json"), std::string::npos) << e.what();
    }
}

TEST(DemoCatalog, AQuizPartPageTellsACountOnlyWhereTheQuizShowsThePartWhole) {
    // A random draw shows 15 pages of the whole pack, so a part page that counted the part's
    // questions would contradict the quiz around it; a section draw shows the part whole.
    demo::TextRenderer text(font_dir());
    demo::Composer composer(text, 0.75);
    demo::CatalogOptions o;
    o.base_url = "file:///demo/";
    o.texts = &texts();
    o.measure = [&](const demo::PageDraft& p) { return composer.measure(p); };
    o.page_limit = demo::Composer::page_limit();
    int drawn = 0, whole = 0;
    for (const demo::Plan& plan : demo::build_catalog(o)) {
        if (plan.kind != "quiz") continue;
        // This flag tells the two kinds of quiz apart: true is the section draw, which shows its
        // parts whole, false the random draw.
        const bool by_part = plan.row.at("isShqip").get<bool>();
        for (std::size_t k = 0; k < plan.pages.size(); ++k) {
            const demo::PageDraft& page = plan.pages[k].draft;
            if (page.kind != demo::PageKind::Section) continue;
            std::size_t questions = 0;
            // Counts the question cards that follow the part page without a break. With part pages
            // at 0 and 8 and cards between them, k = 0 gives 7. The bound is tested before the
            // index, so the last part ends with the pack.
            while (k + 1 + questions < plan.pages.size() &&
                   plan.pages[k + 1 + questions].draft.kind == demo::PageKind::QuestionCard)
                ++questions;
            std::string lines;
            for (const auto& p : page.paragraphs) lines += p + "\n";
            if (by_part) {
                ++whole;
                // The words on both sides pin the number: "ka 17 pyetje" does not contain "ka 7
                // pyetje".
                EXPECT_NE(lines.find("ka " + std::to_string(questions) + " pyetje"), std::string::npos)
                    << plan.id << " page " << k << ": " << lines;
            } else {
                ++drawn;
                // No digit at all is allowed in the paragraphs, which also catches a count worded
                // in another way.
                EXPECT_EQ(lines.find_first_of("0123456789"), std::string::npos) << plan.id << " page " << k << ": " << lines;
            }
        }
    }
    // Both kinds of part page must have turned up, or the checks above would have passed without
    // running.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(whole, 0);
}

// The number is page plus math, raised by one for each shift that is not above that sum. With math
// 1 and shifts 3 and 4, page 2 gives 3, which only the first shift raises, to 4; page 3 gives 4,
// which both raise, to 6. The shifts are compared with the sum before any raise: otherwise page 2
// would reach the second shift too and end at 5.
TEST(DemoCatalog, HelpNumbersFollowTheViewersRule) {
    struct Case {
        int math;
        std::vector<int> shifts;
        std::vector<int> numbers;  // of pages 0, 1, 2, 3
    } cases[] = {
        {1, {3}, {1, 2, 4, 5}},
        {1, {3, 4}, {1, 2, 4, 6}},
        {0, {99}, {0, 1, 2, 3}},
        {11, {14, 15}, {11, 12, 13, 15}},
    };
    for (const auto& c : cases)
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(demo::help_number(c.math, c.shifts, page), c.numbers[static_cast<std::size_t>(page)])
                << "math " << c.math << ", page " << page;
}

// Each test gets its own pair. The order of the members matters, as composer is built from text
// and members are initialised in the order they are declared. At scale 0.5 two design units make
// one pixel.
class DemoPages : public ::testing::Test {
protected:
    demo::TextRenderer text{font_dir()};
    demo::Composer composer{text, 0.5};
};

TEST_F(DemoPages, ACardIsCutToItsContentAndItsMeasureMatchesTheDrawing) {
    demo::QuestionBank bank(texts().subject("tik"), 5);
    demo::PageDraft card;
    card.kind = demo::PageKind::QuestionCard;
    card.header.subject = "Informatikë";
    for (const char* category : {"facts", "flowchart", "code"}) {
        card.questions = {bank.next(category)};
        const double measured = composer.measure(card);
        demo::Canvas drawn = composer.compose(card);
        // Pagination trusts the measure: it must be the height the drawing takes.
        EXPECT_NEAR(drawn.height() / 0.5, std::max(measured + 40, 640.0), 2.5) << category;
        EXPECT_LT(drawn.height(), demo::kDesignHeight * 0.5) << category;
        EXPECT_EQ(drawn.width(), 620);
    }
}

TEST_F(DemoPages, AFullPageKeepsItsSizeAndTooMuchContentIsRefused) {
    demo::QuestionBank bank(texts().subject("mat"), 9);
    demo::PageDraft page;
    page.kind = demo::PageKind::Questions;
    page.header.subject = "Matematikë";
    page.questions = {bank.next("linear")};
    demo::Canvas c = composer.compose(page);
    // A single question still gets the full page height, unlike a card, which is cut to its
    // content.
    EXPECT_EQ(c.height(), 877);
    for (int i = 0; i < 12; ++i) page.questions.push_back(bank.next("pythagoras"));
    // Shows first that the content really measures too tall, so that the throw below has a known
    // cause.
    EXPECT_GT(composer.measure(page), demo::Composer::page_limit());
    EXPECT_THROW(composer.compose(page), std::runtime_error);
}

TEST_F(DemoPages, FormulaMarkupStandsTallerThanTextAndBrokenMarkupIsPlainText) {
    demo::Canvas c(0.5, 400, true);
    auto plain = demo::measure_rich(c, text, "x + 1", demo::FontStyle::Regular, 30);
    auto fraction = demo::measure_rich(c, text, "\\frac{x + 1}{2}", demo::FontStyle::Regular, 30);
    auto root = demo::measure_rich(c, text, "\\sqrt{50}", demo::FontStyle::Regular, 30);
    // above and below add up to the full height of a run, so this compares whole heights.
    EXPECT_GT(fraction.above + fraction.below, 1.5 * (plain.above + plain.below));
    EXPECT_GT(root.above, plain.above);
    // The second brace is never closed. The width must then be that of the raw string, backslash
    // and braces included.
    auto broken = demo::measure_rich(c, text, "\\frac{1}{2", demo::FontStyle::Regular, 30);
    EXPECT_NEAR(broken.width, c.text_width(text, "\\frac{1}{2", demo::FontStyle::Regular, 30), 0.01);
}

TEST_F(DemoPages, TheScanIsGreyPaperWithATiltedInkLayer) {
    // Where the rule crosses column x: the middle of the ink near it (a speck of dust elsewhere
    // does not count), weighted by how dark it is.
    auto rule_at = [](const std::vector<std::uint8_t>& px, int w, int h, int x) {
        double weight = 0, sum = 0;
        // The rule is drawn at 300 design units, which is row 150 at this scale; the window covers
        // rows 120 to 179, cut to the image.
        for (int y = std::max(0, 150 - 30); y < std::min(h, 150 + 30); ++y) {
            // Pixels of 200 or lighter weigh nothing, which leaves the paper out. A pixel of 50 in
            // row 150 and one of 125 in row 151 weigh 150 and 75 and give a middle of 150.33.
            double ink = std::max(0.0, 200.0 - px[static_cast<std::size_t>(y) * w + x]);
            weight += ink;
            sum += ink * y;
        }
        // A column without ink would divide by zero; it gives -1, which is no row.
        return weight > 0 ? sum / weight : -1.0;
    };
    demo::Canvas c(0.5, 600);
    // In pixels the rule runs from column 50 to 570, so the columns 100 and 500 measured below
    // both cross it.
    c.line({100, 300}, {1140, 300}, 4);
    const int w = c.width(), h = c.height();
    auto flat = c.scan(11, 0.0);
    // One byte of grey for each pixel, stored row after row, hence the index y * w + x used
    // throughout.
    ASSERT_EQ(flat.size(), static_cast<std::size_t>(w) * h);
    EXPECT_EQ(flat, c.scan(11, 0.0)) << "the same seed gives the same scan";
    EXPECT_NE(flat, c.scan(12, 0.0));
    EXPECT_NEAR(rule_at(flat, w, h, 100), rule_at(flat, w, h, 500), 0.3);
    // Turned by a degree, the rule drops (or rises) by tan(1°) of the distance along it.
    auto tilted = c.scan(11, 1.0);
    double rise = rule_at(tilted, w, h, 100) - rule_at(tilted, w, h, 500);
    // Over the 400 columns a degree makes about 6.98 pixels. The absolute value accepts a turn
    // either way.
    EXPECT_NEAR(std::abs(rise), 400 * std::tan(3.14159265 / 180), 0.5);
    // Bare paper: light grey with a little grain, never white.
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 200; x < 400; ++x) {
            double v = flat[static_cast<std::size_t>(y) * w + x];
            sum += v;
            sq += v * v;
            ++n;
        }
    // The deviation comes from the mean of the squares less the square of the mean, so one pass
    // over the pixels is enough. The lower limit on it demands some grain, since an even grey
    // would give 0.
    double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
    EXPECT_GT(mean, 232);
    EXPECT_LT(mean, 252);
    EXPECT_GT(sd, 0.3);
    EXPECT_LT(sd, 4.0);
    EXPECT_LT(flat[static_cast<std::size_t>(150) * w + 300], 110) << "ink is dark";
}

TEST(DemoGeneratorRun, AFailedRunLeavesThePreviousContentAndNoStagingBehind) {
    fs::path out = testing_support::make_temp_dir("demo-out");
    // Stands for the result of an earlier run; both files are compared in full after the failed
    // one.
    testing_support::write_file(out / "content" / "demo-content.json", std::string("{\"previous\": true}\n"));
    testing_support::write_file(out / "content" / "bundled" / "mesime" / "old", std::string("old pack"));
    // A pack tool that always fails: the pages are drawn, the packing fails.
    std::string cmd = std::string(PROVIM_DEMO_GENERATOR) + " --out " + out.string() +
                      " --pack-tool /bin/false --base-url file:///nowhere/ --scale 0.4 --data-dir " PROVIM_DEMO_TEXTS_DIR
                      " --font-dir " + font_dir() +
                      " > " + (out / "log.txt").string() + " 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_NE(rc, 0);
    std::string log = testing_support::read_file(out / "log.txt");
    EXPECT_NE(log.find("provim-pack build failed"), std::string::npos) << log;
    EXPECT_EQ(testing_support::read_file(out / "content" / "demo-content.json"), "{\"previous\": true}\n");
    EXPECT_EQ(testing_support::read_file(out / "content" / "bundled" / "mesime" / "old"), "old pack");
    // Cleaning up has to happen on the failing path too: neither the staging folder nor the
    // packages folder may remain.
    EXPECT_FALSE(fs::exists(out / "content" / ".demo-staging"));
    EXPECT_FALSE(fs::exists(out / "packages"));
    fs::remove_all(out);
}

TEST(DemoGeneratorRun, ABrokenTextsFileStopsTheRunWithItsFileAndPath) {
    fs::path out = testing_support::make_temp_dir("demo-out");
    fs::path data = out / "texts";
    fs::create_directories(data);
    // The run reads a complete copy of the texts, so the fault can be put in without touching the
    // real ones.
    for (const auto& code : demo::text_subjects())
        fs::copy_file(fs::path(PROVIM_DEMO_TEXTS_DIR) / (code + ".json"), data / (code + ".json"));
    fs::copy_file(fs::path(PROVIM_DEMO_TEXTS_DIR) / "common.json", data / "common.json");
    nlohmann::json shq = nlohmann::json::parse(testing_support::read_file(data / "shq.json"));
    // The third passage's second question loses its steps; counted from 0, that is the path the
    // log must name.
    shq["passages"][2]["questions"][1].erase("steps");
    testing_support::write_file(data / "shq.json", shq.dump(2));
    std::string cmd = std::string(PROVIM_DEMO_GENERATOR) + " --out " + out.string() +
                      " --pack-tool /bin/false --base-url file:///nowhere/ --data-dir " + data.string() +
                      " --font-dir " + font_dir() + " > " + (out / "log.txt").string() + " 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_NE(rc, 0);
    // Equality with the entire log shows that this is the only output, so the run ended before the
    // failing pack tool could add its own message.
    EXPECT_EQ(testing_support::read_file(out / "log.txt"),
              "provim-demo-content: " + (data / "shq.json").string() + ": at /passages/2/questions/1: missing key \"steps\"\n");
    // The texts are read before anything is written, so not even the content folder exists.
    EXPECT_FALSE(fs::exists(out / "content"));
    fs::remove_all(out);
}

}  // namespace
