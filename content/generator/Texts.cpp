/*
 * Reads the JSON texts into plain structs and refuses what it does not expect. A file passes a
 * size check and a depth-limited parse, then is walked through Node, which pairs each value with
 * its path so that a failed check names the place. Order matters within a subject file: decks come
 * first because later category names are checked against them, and passages come before the paper
 * and quiz that refer to them by position. load_texts() gathers the subject files and the common
 * one; fill() puts values into placeholders of the kind template_text() checks.
 */
#include "Texts.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "QuestionBank.h"

namespace demo {

namespace {

using json = nlohmann::json;

// A value of a texts file with where it sits, so that every fault can say file and path.
class Node {
public:
    // Keeps pointers to the value and the file name, so the parsed document and that string must
    // outlive every Node made from them. Only the path is owned.
    Node(const json& value, const std::string& file, std::string path) : v_(&value), file_(&file), path_(std::move(path)) {}

    // Ends the read by throwing. An empty path is the document root and is shown as "/"; a bad
    // title in the first lesson is reported at /lessons/0/title.
    [[noreturn]] void fail(const std::string& what) const {
        throw TextsError(*file_ + ": at " + (path_.empty() ? "/" : path_) + ": " + what);
    }

    // False for a value that is not an object, so a wrong type is not reported here but by the
    // only_keys() or at() that follows. A key whose value is null still counts as present.
    bool has(const std::string& key) const { return v_->is_object() && v_->contains(key); }

    Node at(const std::string& key) const {
        expect_object();
        auto it = v_->find(key);
        if (it == v_->end()) fail("missing key \"" + key + "\"");
        return Node(*it, *file_, path_ + "/" + key);
    }

    // Every key of an object must be one the reader knows: a misspelt key would drop a text.
    void only_keys(std::initializer_list<const char*> known) const {
        expect_object();
        for (auto it = v_->begin(); it != v_->end(); ++it) {
            bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
            // The fault is raised from a Node for the unknown key itself, so the path leads to the
            // misspelling and not just to its parent.
            if (!ok) Node(*it, *file_, path_ + "/" + it.key()).fail("unknown key \"" + it.key() + "\"");
        }
    }

    std::vector<Node> items() const {
        if (!v_->is_array()) fail("expected an array, found " + type_name());
        std::vector<Node> out;
        for (std::size_t i = 0; i < v_->size(); ++i) out.emplace_back((*v_)[i], *file_, path_ + "/" + std::to_string(i));
        return out;
    }

    std::vector<Node> nonempty_items() const {
        std::vector<Node> out = items();
        if (out.empty()) fail("expected a non-empty array");
        return out;
    }

    // The json type keeps its keys in a std::map by default, so members come in sorted order, not
    // in the order of the file.
    std::vector<std::pair<std::string, Node>> members() const {
        expect_object();
        std::vector<std::pair<std::string, Node>> out;
        for (auto it = v_->begin(); it != v_->end(); ++it)
            out.emplace_back(it.key(), Node(*it, *file_, path_ + "/" + it.key()));
        return out;
    }

    // Accepts an empty string; text() is the stricter reader for wording that must not be blank.
    std::string str() const {
        if (!v_->is_string()) fail("expected a string, found " + type_name());
        return v_->get<std::string>();
    }

    std::string text() const {
        std::string s = str();
        if (s.empty()) fail("expected a text, found an empty string");
        return s;
    }

    bool boolean() const {
        if (!v_->is_boolean()) fail("expected true or false, found " + type_name());
        return v_->get<bool>();
    }

    double number() const {
        if (!v_->is_number()) fail("expected a number, found " + type_name());
        return v_->get<double>();
    }

    // Both bounds are inclusive. A value written as 3.0 is refused, because the parser stores it
    // as a floating-point number. The range is tested on the long long, before the cast to int
    // could cut anything off.
    int integer(int lo, int hi) const {
        if (!v_->is_number_integer()) fail("expected a whole number, found " + type_name());
        const auto v = v_->get<long long>();
        if (v < lo || v > hi) fail("expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<int>(v);
    }

    // A text whose "{...}" placeholders are all among `known`.
    std::string template_text(std::initializer_list<const char*> known) const {
        std::string s = text();
        // Looks at each opening brace in turn. In "of {count} items" the braces sit at 3 and 9, so
        // the name is the 9 - 3 - 1 = 5 characters from 4, "count". A brace that is never closed
        // takes the rest of the text as its name and fails, so a text cannot hold a literal
        // opening brace.
        for (std::size_t at = s.find('{'); at != std::string::npos; at = s.find('{', at + 1)) {
            std::size_t end = s.find('}', at);
            std::string name = s.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            bool ok = end != std::string::npos &&
                      std::any_of(known.begin(), known.end(), [&](const char* k) { return name == k; });
            if (!ok) fail("unknown placeholder \"{" + name + (end == std::string::npos ? "" : "}") + "\"");
        }
        return s;
    }

    // An empty `known` list forbids placeholders altogether.
    std::vector<std::string> template_texts(std::initializer_list<const char*> known) const {
        std::vector<std::string> out;
        for (const Node& n : nonempty_items()) out.push_back(n.template_text(known));
        return out;
    }

    // The array itself may be empty, but no entry in it may be; nonempty_texts() refuses both.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Node& n : items()) out.push_back(n.text());
        return out;
    }

    std::vector<std::string> nonempty_texts() const {
        std::vector<std::string> out = texts();
        if (out.empty()) fail("expected a non-empty array");
        return out;
    }

    // Only an absent key gives the empty result. A key that is present must hold a real text, so
    // an empty string there is a fault.
    std::string opt_text(const std::string& key) const { return has(key) ? at(key).text() : std::string(); }
    std::vector<std::string> opt_texts(const std::string& key) const {
        return has(key) ? at(key).texts() : std::vector<std::string>();
    }

private:
    void expect_object() const {
        if (!v_->is_object()) fail("expected an object, found " + type_name());
    }
    std::string type_name() const {
        if (v_->is_array()) return "an array";
        if (v_->is_object()) return "an object";
        if (v_->is_string()) return "a string";
        if (v_->is_boolean()) return "a boolean";
        if (v_->is_number()) return "a number";
        return "null";
    }

    const json* v_;
    const std::string* file_;
    std::string path_;
};

// The left-hand names are what a texts file must write, matched exactly, including case. A new
// FigureKind needs a row here before a file can use it.
const std::pair<const char*, FigureKind> kFigureKinds[] = {
    {"Parabola", FigureKind::Parabola},
    {"Triangle", FigureKind::Triangle},
    {"RightTriangle", FigureKind::RightTriangle},
    {"Circle", FigureKind::Circle},
    {"NumberLine", FigureKind::NumberLine},
    {"Flowchart", FigureKind::Flowchart},
    {"LogicCircuit", FigureKind::LogicCircuit},
    {"BlockDiagram", FigureKind::BlockDiagram},
    {"Code", FigureKind::Code},
    {"Table", FigureKind::Table},
    {"BarChart", FigureKind::BarChart},
    {"Vectors", FigureKind::Vectors},
};

Figure read_figure(const Node& n) {
    n.only_keys({"kind", "values", "labels"});
    Figure f;
    // Kept as a Node so that an unknown name is reported at the "kind" key and not at the whole
    // figure.
    Node kind = n.at("kind");
    std::string name = kind.str();
    auto it = std::find_if(std::begin(kFigureKinds), std::end(kFigureKinds),
                           [&](const auto& k) { return name == k.first; });
    if (it == std::end(kFigureKinds)) kind.fail("unknown figure kind \"" + name + "\"");
    f.kind = it->second;
    if (n.has("values"))
        for (const Node& v : n.at("values").items()) f.values.push_back(v.number());
    // Labels may be empty: a table's corner cell is.
    if (n.has("labels"))
        for (const Node& l : n.at("labels").items()) f.labels.push_back(l.str());
    return f;
}

// A multiple-choice item: the text, four different options with the right one first, and the
// worked solution.
Question read_item(const Node& n) {
    n.only_keys({"text", "options", "steps"});
    Question q;
    q.text = n.at("text").text();
    Node options = n.at("options");
    q.options = options.texts();
    if (q.options.size() != 4)
        options.fail("expected four options (the right one first), found " + std::to_string(q.options.size()));
    // Compares each pair once, six for four options. Equality is by exact text, so options that
    // differ only in a space count as different.
    for (std::size_t i = 0; i < q.options.size(); ++i)
        for (std::size_t k = i + 1; k < q.options.size(); ++k)
            if (q.options[i] == q.options[k]) options.fail("two options read \"" + q.options[i] + "\"");
    q.steps = n.at("steps").nonempty_texts();
    // The count check above guarantees that options[0] exists, and by the file's convention it is
    // the right one.
    q.answer = q.options[0];
    return q;
}

// `n` is the node that holds the name and serves only to place the fault. The result depends on
// s.decks, so the decks must be loaded before anything that names a category is read.
void check_category(const Node& n, const std::string& category, const SubjectTexts& s) {
    if (!has_generator(category) && !s.decks.count(category))
        n.fail("unknown category \"" + category + "\": no question generator and no deck of this file has that name");
}

// The presence of "category" picks one of two shapes, and each shape has its own key list. Mixing
// them fails: "steps" beside a category is reported as an unknown key.
LessonExample read_example(const Node& n, const SubjectTexts& s) {
    LessonExample e;
    if (n.has("category")) {
        n.only_keys({"category", "text", "text_starts_with", "figure_on_page"});
        Node c = n.at("category");
        e.category = c.text();
        check_category(c, e.category, s);
        // A rewording may use {formula} and no other placeholder; without the key the text stays
        // empty.
        if (n.has("text")) e.text = n.at("text").template_text({"formula"});
        e.text_starts_with = n.opt_text("text_starts_with");
        if (n.has("figure_on_page")) e.figure_on_page = n.at("figure_on_page").boolean();
    } else {
        n.only_keys({"text", "steps", "answer"});
        e.written.text = n.at("text").text();
        e.written.steps = n.at("steps").nonempty_texts();
        e.written.answer = n.at("answer").text();
    }
    return e;
}

// Needs the subject's decks in `s`, because examples and exercises may name a category. Notes,
// figures, bullets and examples are optional, while goals, paragraphs, theory pages and exercise
// pages must each have at least one entry.
LessonText read_lesson(const Node& n, const SubjectTexts& s) {
    n.only_keys({"title", "intro", "theory", "exercises"});
    LessonText l;
    l.title = n.at("title").text();
    Node intro = n.at("intro");
    intro.only_keys({"goals", "paragraphs", "note", "figure"});
    l.goals = intro.at("goals").nonempty_texts();
    l.paragraphs = intro.at("paragraphs").nonempty_texts();
    l.note = intro.opt_text("note");
    if (intro.has("figure")) l.figure = read_figure(intro.at("figure"));
    for (const Node& t : n.at("theory").nonempty_items()) {
        t.only_keys({"heading", "paragraphs", "bullets", "figure", "examples", "note"});
        LessonTheory page;
        page.heading = t.at("heading").text();
        page.paragraphs = t.at("paragraphs").nonempty_texts();
        page.bullets = t.opt_texts("bullets");
        if (t.has("figure")) page.figure = read_figure(t.at("figure"));
        if (t.has("examples"))
            for (const Node& e : t.at("examples").items()) page.examples.push_back(read_example(e, s));
        page.note = t.opt_text("note");
        l.theory.push_back(std::move(page));
    }
    // Exercises are an array of pages, each an array of items, so a fault in the fourth item of
    // the second page has a path ending in /exercises/1/3. Neither level may be empty.
    for (const Node& page : n.at("exercises").nonempty_items()) {
        std::vector<LessonExercise> items;
        for (const Node& x : page.nonempty_items()) {
            LessonExercise e;
            if (x.has("category")) {
                x.only_keys({"category", "open"});
                Node c = x.at("category");
                e.category = c.text();
                check_category(c, e.category, s);
                // Here "open" must be given, whereas a paper item may omit it and is then taken as
                // not open.
                e.open = x.at("open").boolean();
            } else {
                x.only_keys({"task", "sample", "answer"});
                e.task.text = x.at("task").text();
                e.task.steps = x.at("sample").nonempty_texts();
                e.task.answer = x.at("answer").text();
            }
            items.push_back(std::move(e));
        }
        l.exercises.push_back(std::move(items));
    }
    return l;
}

PaperGroup read_paper_group(const Node& n, const SubjectTexts& s) {
    PaperGroup g;
    if (n.has("passage")) {
        n.only_keys({"passage"});
        Node p = n.at("passage");
        // Checked first because with no passages the range below would run from 0 to -1 and its
        // message would make no sense.
        if (s.passages.empty()) p.fail("the file has no passages");
        // Positions count from 0, so a file with three passages accepts 0 to 2. This needs
        // s.passages to be complete before the paper is read.
        g.passage = p.integer(0, static_cast<int>(s.passages.size()) - 1);
        return g;
    }
    n.only_keys({"heading", "subheading", "questions"});
    g.heading = n.at("heading").text();
    g.subheading = n.at("subheading").text();
    for (const Node& x : n.at("questions").nonempty_items()) {
        PaperItem item;
        if (x.has("category")) {
            x.only_keys({"category", "open", "points"});
            Node c = x.at("category");
            item.category = c.text();
            check_category(c, item.category, s);
            item.open = x.has("open") && x.at("open").boolean();
            // An open question must state its points. A choice question must not, and keeps the
            // default of 1 from PaperItem; refusing the key avoids a number that would be silently
            // ignored.
            if (item.open) item.points = x.at("points").integer(1, 99);
            else if (x.has("points")) x.at("points").fail("only an open question carries its points");
        } else {
            x.only_keys({"text", "points", "steps", "answer"});
            item.written.text = x.at("text").text();
            item.written.points = x.at("points").integer(1, 99);
            item.written.steps = x.at("steps").nonempty_texts();
            item.written.answer = x.at("answer").text();
        }
        g.items.push_back(std::move(item));
    }
    return g;
}

// A run is either a passage, with optional "take" and "then", or a part with its own title and
// count. Like the paper groups, it needs the passages and decks to be loaded already.
QuizPart read_quiz_part(const Node& n, const SubjectTexts& s) {
    QuizPart q;
    if (n.has("passage")) {
        n.only_keys({"passage", "take", "then"});
        Node p = n.at("passage");
        if (s.passages.empty()) p.fail("the file has no passages");
        q.passage = p.integer(0, static_cast<int>(s.passages.size()) - 1);
        // Leaving the key out keeps 0, which stands for all questions; writing 0 in the file is
        // refused, since the range starts at 1.
        if (n.has("take")) q.take = n.at("take").integer(1, 99);
        if (n.has("then")) {
            for (const Node& c : n.at("then").items()) {
                q.then.push_back(c.text());
                check_category(c, q.then.back(), s);
            }
        }
        return q;
    }
    n.only_keys({"part", "title", "category", "count"});
    q.part = n.at("part").text();
    q.title = n.at("title").text();
    // Without a category the field stays empty, which marks the part as drawn from the subject's
    // round robin.
    if (n.has("category")) {
        Node c = n.at("category");
        q.category = c.text();
        check_category(c, q.category, s);
    }
    q.count = n.at("count").integer(1, 99);
    return q;
}

// The size is checked before anything is read, so a file over 1 << 20 = 1048576 bytes is never
// loaded. A missing file already fails at the size query.
std::string read_bounded(const std::filesystem::path& file, const std::string& name) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) throw TextsError(name + ": cannot read the texts file (" + ec.message() + ")");
    if (size > kTextsMaxBytes)
        throw TextsError(name + ": the texts file has " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kTextsMaxBytes) + " a texts file may have");
    // Binary mode keeps the bytes as they are on disk, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // Tests the input stream, not `s`: inserting an empty buffer sets a failure on `s` alone, so
    // an empty file passes here and is refused by the parser.
    if (!in) throw TextsError(name + ": cannot read the texts file");
    return s.str();
}

json parse_bounded(const std::string& text, const std::string& name) {
    // Runs during the parse, so excessive nesting stops it before the whole document is built. The
    // TextsError thrown here is not a json::parse_error and so passes the handler below unchanged.
    auto depth_guard = [&](int depth, json::parse_event_t, json&) {
        if (depth > kTextsMaxDepth)
            throw TextsError(name + ": values nest deeper than " + std::to_string(kTextsMaxDepth) + " levels");
        return true;
    };
    try {
        return json::parse(text, depth_guard);
    } catch (const json::parse_error& e) {
        // Where the parser stopped, as an editor shows it.
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                // UTF-8 continuation bytes are passed over, so a letter stored in two bytes moves
                // the column by one.
                ++column;
            }
        }
        throw TextsError(name + ": not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + e.what());
    }
}

}  // namespace

const SubjectTexts& DemoTexts::subject(const std::string& code) const {
    auto it = subjects.find(code);
    if (it == subjects.end()) throw std::invalid_argument("no texts for subject \"" + code + "\"");
    return it->second;
}

// The codes double as file names and as keys of DemoTexts::subjects. A code added here makes
// load_texts() require a matching JSON file.
const std::vector<std::string>& text_subjects() {
    static const std::vector<std::string> codes = {"mat", "shq", "tik"};
    return codes;
}

SubjectTexts load_subject_texts(const std::filesystem::path& file, const std::string& code) {
    SubjectTexts s;
    s.code = code;
    s.file = file.string();
    // The document must stay alive for the rest of the function, because every Node points into
    // it; the results are copied out as strings and numbers.
    const json root = parse_bounded(read_bounded(file, s.file), s.file);
    Node n(root, s.file, "");
    n.only_keys({"categories", "decks", "passages", "lessons", "paper", "quiz"});
    if (n.has("decks")) {
        for (const auto& [name, deck] : n.at("decks").members()) {
            // A category name is looked up among both generators and decks, so a shared name would
            // leave it unclear which of them is meant.
            if (has_generator(name)) deck.fail("deck \"" + name + "\" has the name of a question generator");
            std::vector<Question> items;
            for (const Node& item : deck.nonempty_items()) items.push_back(read_item(item));
            s.decks[name] = std::move(items);
        }
    }
    // Read after the decks so that check_category() can find them. Repeats are kept on purpose: a
    // category listed twice takes two places in the round robin.
    for (const Node& c : n.at("categories").nonempty_items()) {
        std::string name = c.text();
        check_category(c, name, s);
        s.categories.push_back(name);
    }
    if (n.has("passages")) {
        for (const Node& p : n.at("passages").items()) {
            p.only_keys({"heading", "paragraphs", "questions"});
            CaseStudy c;
            c.heading = p.at("heading").text();
            c.paragraphs = p.at("paragraphs").nonempty_texts();
            for (const Node& q : p.at("questions").nonempty_items()) c.questions.push_back(read_item(q));
            s.passages.push_back(std::move(c));
        }
    }
    for (const Node& l : n.at("lessons").nonempty_items()) s.lessons.push_back(read_lesson(l, s));
    // Paper groups and quiz parts hold passage positions that are checked against s.passages, so
    // both are read after the passages.
    for (const Node& g : n.at("paper").nonempty_items()) s.paper.push_back(read_paper_group(g, s));
    Node quiz = n.at("quiz");
    quiz.only_keys({"detail", "parts"});
    s.quiz.detail = quiz.at("detail").text();
    for (const Node& p : quiz.at("parts").nonempty_items()) s.quiz.parts.push_back(read_quiz_part(p, s));
    return s;
}

// Each list of names passed to the template readers is the full set of placeholders that text may
// use. A new placeholder must be added to its list here, and whoever fills the text must supply
// its value.
CommonTexts load_common_texts(const std::filesystem::path& file) {
    const std::string name = file.string();
    const json root = parse_bounded(read_bounded(file, name), name);
    Node n(root, name, "");
    n.only_keys({"papers", "lessons"});
    CommonTexts c;
    Node papers = n.at("papers");
    papers.only_keys({"practice_rules", "exam_rules", "section", "drawn_section", "passage_card", "paper_passage",
                      "solution_notes"});
    PaperTexts& t = c.papers;
    t.practice_rules = papers.at("practice_rules").template_texts({"questions"});
    t.exam_rules = papers.at("exam_rules").template_texts({"questions"});
    t.section = papers.at("section").template_texts({"count", "first", "last"});
    // The empty list makes any placeholder in these lines a fault.
    t.drawn_section = papers.at("drawn_section").template_texts({});
    t.passage_card = papers.at("passage_card").template_text({"first", "last"});
    t.paper_passage = papers.at("paper_passage").template_text({"first", "last"});
    Node notes = papers.at("solution_notes");
    notes.only_keys({"with_open_questions", "choice_only"});
    t.solution_note_open = notes.at("with_open_questions").text();
    t.solution_note_choice = notes.at("choice_only").text();
    Node lessons = n.at("lessons");
    lessons.only_keys({"intro_heading", "exercise_pages", "help_heading", "help_subheading"});
    LessonPageTexts& l = c.lessons;
    l.intro_heading = lessons.at("intro_heading").template_text({"number"});
    for (const Node& page : lessons.at("exercise_pages").nonempty_items()) {
        page.only_keys({"heading", "instruction"});
        l.exercise_pages.push_back({page.at("heading").text(), page.at("instruction").text()});
    }
    l.help_heading = lessons.at("help_heading").text();
    l.help_subheading = lessons.at("help_subheading").template_text({"first", "last"});
    return c;
}

std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + name + "}";
        // The search resumes after the inserted value, so a value that contains its own mark
        // cannot loop forever. With first = 3 and last = 12, "{first}-{last}" becomes "3-12".
        // Pairs are applied in order, so a later name is also replaced inside an earlier value,
        // and a mark with no matching pair stays in the text.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

// The first faulty file throws out of here, so a caller gets either all the texts or none.
DemoTexts load_texts(const std::filesystem::path& dir) {
    DemoTexts t;
    for (const auto& code : text_subjects()) t.subjects[code] = load_subject_texts(dir / (code + ".json"), code);
    CommonTexts common = load_common_texts(dir / "common.json");
    t.papers = std::move(common.papers);
    t.lesson_pages = std::move(common.lessons);
    return t;
}

}  // namespace demo
