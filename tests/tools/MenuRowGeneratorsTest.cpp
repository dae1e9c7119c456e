// The authors' menu row generators on small scenes: lesson rows from a folder of lesson packs
// made by the test, exam-paper rows from paper records, and both through provim-author.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "navigation/childrenCollector.h"
#include "packs/FilesSet.h"
#include "packs/PhotoLoad.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "support/ImageFixtures.h"
#include "support/TestRuntime.h"
#include "tools/ToolsComponents.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The authors run the generators from their project folder, which lesson paths are relative to.
struct ProjectFolder {
    fs::path root = make_temp_dir("project");
    // Members are initialised before the constructor body runs, so this still holds the folder
    // from before the change.
    fs::path before = fs::current_path();
    ProjectFolder() { fs::current_path(root); }
    ~ProjectFolder() {
        // The process must leave the folder before it is removed, or later tests would start in a
        // current folder that no longer exists. The current folder belongs to the whole process,
        // so tests using this cannot run side by side in threads.
        fs::current_path(before);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Empty pack files, made in the order given.
    void packs(const std::string& folder, const std::vector<std::string>& names) const {
        fs::create_directories(root / folder);
        // The content is four plain bytes and no zip archive, which is enough because the
        // generator's rows follow from file names.
        for (const auto& n : names) write_file(root / folder / n, std::string("pack"));
    }
};

// A runtime that knows the generators, as provim-author's does, with three badge images.
struct GeneratorRuntime : TestRuntime {
    // The base constructor has already registered the app's and the test components; this adds the
    // tools' ones. The badges n0, n1 and n2 differ in their red value: 0, 60 and 120.
    GeneratorRuntime() {
        register_tools_components(runtime.registry());
        for (int k = 0; k < 3; ++k)
            write_file(builtins / ("n" + std::to_string(k) + ".png"),
                       png_image(2, 2, {static_cast<unsigned char>(60 * k), 80, 90, 255}));
    }
    std::vector<std::string> generator_warnings() {
        std::vector<std::string> out;
        // Keeps the messages of both generators, which carry "PhotoGenerator.Generate" or
        // "Geneator.Generate", so a warning from elsewhere in the runtime does not upset the exact
        // comparisons.
        for (const auto& w : warnings())
            if (w.find("Generate") != std::string::npos) out.push_back(w);
        return out;
    }
};

// Three folder names deep on purpose: the third one, Matematike, is what the rows get as their
// Folder.
const std::string kLessons = "content/lessons/Matematike";

// The numbers are positions in the lists of lesson_scene. Type 0 is "Mat" out of Mat, Fiz, Kim,
// and group 1 is "B" out of A, B, C, so by default a pack needs the words Mat and B to get a row.
// The months mix small and capital first letters so that the label's capital can be seen.
struct Lessons {
    std::string path = kLessons;
    std::vector<int> types = {0};
    int group = 1;
    std::vector<std::string> months = {"janar", "Shkurt", "maj", "qershor"};
    std::vector<std::string> badges = {"n0", "n1", "n2"};
};

// A lesson row template (off screen, scaled and moved so a reset shows), the list it fills and
// the generator.
std::string lesson_scene(const Lessons& l) {
    // A number word picks the badge by its position in possibilities_number: "2" is at position 1
    // and gives n1. A name without a number word uses position 0, the same badge as "1". The path
    // and the list texts are put into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    return R"({"objects": [
  {"name": "Template", "rect": {"position": [40.0, -30.0, 5.0], "scale": [2.0, 3.0, 4.0]},
   "components": [{"type": "PhotoLoad", "Folder": "?", "Name": "?"},
                  {"type": "ChildObjects", "children": ["/Template/Date", "/Template/Badge"]}],
   "children": [{"name": "Date", "rect": {}, "components": [{"type": "TextLabel", "text": "?"}]},
                {"name": "Badge", "rect": {}, "components": [{"type": "ImageView"}]}]},
  {"name": "List", "rect": {}},
  {"name": "Gen", "components": [{"type": "PhotoGenerator", "button": "/Template", "cavans": "/List",
    "path": ")" + l.path + R"(", "types": )" + int_list(l.types) + R"(,
    "possibilities_type": ["Mat", "Fiz", "Kim"], "group": )" + std::to_string(l.group) + R"(,
    "possibilities_group": ["A", "B", "C"], "possibilities_month": )" + quoted_list(l.months) + R"(,
    "possibilities_year": ["2019", "2020", "2021"], "images_number": )" + quoted_list(l.badges) + R"(,
    "possibilities_number": ["1", "2", "3"]}]}
]})";
}

// One made row as a student would see it: its pack, its date label and its badge.
struct Row {
    std::string Folder, Name, date, badge;
    bool operator==(const Row&) const = default;
};

// Lets gtest print rows as readable text when a comparison of row lists fails.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.Folder << ", " << r.Name << ", " << r.date << ", " << r.badge << "}";
}

// Fits rows copied from the template in lesson_scene: child 0 is the date label and child 1 the
// badge. The pointers are used without a check, so a list with other children must not be passed.
std::vector<Row> rows_of(platform::SceneObject& list) {
    std::vector<Row> rows;
    for (int k = 0; k < list.child_count(); ++k) {
        platform::SceneObject& row = *list.child(k);
        const auto* entry = row.get<PhotoLoad>();
        const auto* badge = row.child(1)->get<platform::ImageView>();
        rows.push_back({entry->Folder, entry->Name, row.child(0)->get<platform::TextLabel>()->text,
                        badge->image ? badge->image.name() : "(none)"});
    }
    return rows;
}

// The generator runs at scene start, so loading and settling is enough and no script call is
// needed. Tests that then call Generate get a second set of rows.
std::vector<Row> generate_lessons(GeneratorRuntime& t, const Lessons& l) {
    t.load(lesson_scene(l));
    t.runtime.settle();
    return rows_of(t.at("/List"));
}

// Four of the eight files get a row. The names ending in "a" or "t" are passed over (the .meta and
// .txt files), one has group A and one has type Fiz. The words of a name may stand in any order,
// as in "2019-Shkurt-Mat-B", and an unknown word such as "extra" is ignored.
TEST(PhotoGenerator, MakesTheRowsOfTheMatchingPacksInByteOrderAtSceneStart) {
    ProjectFolder project;
    // Made out of listing order; the listing sorts by bytes: capitals before small letters.
    project.packs(kLessons, {"extra-Mat-B-qershor-2019-3", "notes.txt", "Mat-B-janar-2020-1.meta",
                             "Mat-B-maj-2021-3.vexa3d", "Mat-B-janar-2020-2", "Mat-A-maj-2021-1",
                             "Fiz-B-maj-2021-1", "2019-Shkurt-Mat-B"});
    GeneratorRuntime t;
    std::vector<Row> rows = generate_lessons(t, {});
    // "3.vexa3d" is no number word, nor is a pack without one: both show badge 0.
    std::vector<Row> expected = {
        {"Matematike", "2019-Shkurt-Mat-B", "Shkurt 2019", "n0"},
        {"Matematike", "Mat-B-janar-2020-2", "Janar 2020", "n1"},
        {"Matematike", "Mat-B-maj-2021-3.vexa3d", "Maj 2021", "n0"},
        {"Matematike", "extra-Mat-B-qershor-2019-3", "Qershor 2019", "n2"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(t.generator_warnings(), std::vector<std::string>{});

    platform::SceneObject& first = *t.at("/List").child(0);
    // The template has scale 2, 3, 4 and position 40, -30, 5, so these values can only come from
    // the reset. The z scale of a lesson row becomes 0, while the rows of Geneator get 1.
    EXPECT_EQ(first.rect()->scale.x, 1.0f);
    EXPECT_EQ(first.rect()->scale.y, 1.0f);
    EXPECT_EQ(first.rect()->scale.z, 0.0f);
    EXPECT_EQ(first.rect()->position.x, 0.0f);
    EXPECT_EQ(first.rect()->position.y, 0.0f);
    EXPECT_EQ(first.rect()->position.z, 0.0f);
    // The row's own children, not the template's, carry its date and badge.
    EXPECT_EQ(t.at("/Template/Date").get<platform::TextLabel>()->text, "?");
    EXPECT_EQ(t.at("/Template").get<PhotoLoad>()->Name, "?");
    EXPECT_EQ(t.at("/Template").rect()->scale.x, 2.0f);
}

TEST(PhotoGenerator, TheMonthGetsACapitalAndTheRestStaysAsWritten) {
    struct Case {
        std::string month, label;
    };
    // Only the first letter changes: "mAJ" keeps its last two letters. The letters ë and ç take
    // two bytes in UTF-8, so changing a single byte would not do, and a leading digit stays as it
    // is.
    const std::vector<Case> cases = {
        {"janar", "Janar 2020"},
        {"Shkurt", "Shkurt 2020"},
        {"mAJ", "MAJ 2020"},
        {"ëndër", "Ëndër 2020"},
        {"çerek", "Çerek 2020"},
        {"1maj", "1maj 2020"},
    };
    for (const auto& c : cases) {
        // A new folder for each month, because packs of earlier cases would still be listed and
        // lead to other results. The runtime is declared after it and so is destroyed first.
        ProjectFolder project;
        project.packs(kLessons, {"Mat-B-" + c.month + "-2020"});
        GeneratorRuntime t;
        Lessons l;
        l.months = {c.month};
        std::vector<Row> rows = generate_lessons(t, l);
        // Stops the test here when there is no row, since the next line reads the first one.
        ASSERT_EQ(rows.size(), 1u) << c.month;
        EXPECT_EQ(rows[0].date, c.label);
    }
}

// Which rows a folder gets, and where a fault stops the run with the rows before it kept.
TEST(PhotoGenerator, RowsAndFaultsOfAFolder) {
    // The message joins the folder and the file name with a single backslash, written doubled in
    // the source, whatever the platform's own separator is.
    const std::string at = "W: PhotoGenerator.Generate: \"" + kLessons + "\\";
    struct Case {
        std::string what;
        std::vector<std::string> files;
        std::vector<int> types;
        int group;
        std::vector<std::string> badges;
        std::vector<std::string> names;  // the rows' pack names, in row order
        std::vector<std::string> warnings;
    };
    const std::vector<std::string> three = {"n0", "n1", "n2"};
    // Files are handled in byte order, not in the order written here. In "two type words",
    // Fiz-B-maj-2021 comes first and gets its row, Mat-Fiz-B-maj-2021 stops the run, and
    // b-Fiz-B-qershor-2019, which would match, sorts last because small letters follow capitals.
    // Its missing row proves the stop. Digits sort before letters too, so Mat-B-2020 stops its run
    // before Mat-B-maj-2021 is reached.
    const std::vector<Case> cases = {
        {"every name ends in a or t", {"Mat-B-janar-2020.meta", "Mat-B-maj-2021.txt", "Mat-B-maj-2021t"}, {0}, 1, three, {}, {}},
        {"types empty: no row, and a name without a type word is no fault", {"Mat-B-janar-2020", "B-maj-2021"}, {}, 1, three, {}, {}},
        {"another group", {"Mat-A-janar-2020", "Mat-C-maj-2021"}, {0}, 1, three, {}, {}},
        {"the group of the generator", {"Mat-A-janar-2020", "Mat-C-maj-2021"}, {0}, 2, three, {"Mat-C-maj-2021"}, {}},
        {"a type twice in types makes two rows", {"Fiz-B-maj-2021", "Mat-B-janar-2020"}, {0, 0}, 1, three,
         {"Mat-B-janar-2020", "Mat-B-janar-2020"}, {}},
        {"rows follow the listing, not types", {"Fiz-B-maj-2021", "Mat-B-janar-2020"}, {0, 1}, 1, three,
         {"Fiz-B-maj-2021", "Mat-B-janar-2020"}, {}},
        {"a type outside types needs no group, month or year", {"Kim", "Mat-B-janar-2020"}, {0}, 1, three, {"Mat-B-janar-2020"}, {}},
        {"another group needs no month or year", {"Mat-A", "Mat-B-janar-2020"}, {0}, 1, three, {"Mat-B-janar-2020"}, {}},
        {"two type words", {"Fiz-B-maj-2021", "Mat-Fiz-B-maj-2021", "b-Fiz-B-qershor-2019"}, {1}, 1, three,
         {"Fiz-B-maj-2021"}, {at + "Mat-Fiz-B-maj-2021\": the words \"Mat\" and \"Fiz\" both match possibilities_type"}},
        {"one word twice", {"Mat-B-janar-2020", "Mat-B-maj-2021-maj", "Mat-B-qershor-2019"}, {0}, 1, three,
         {"Mat-B-janar-2020"}, {at + "Mat-B-maj-2021-maj\": the words \"maj\" and \"maj\" both match possibilities_month"}},
        {"two words of a list stop the run even in a pack that gets no row", {"Mat-A-B-janar-2020", "Mat-B-maj-2021"}, {0}, 1, three,
         {}, {at + "Mat-A-B-janar-2020\": the words \"A\" and \"B\" both match possibilities_group"}},
        {"no type word", {"Mat-B-janar-2020", "Zoo-B-maj-2021", "b-Mat-B-maj-2021"}, {0}, 1, three,
         {"Mat-B-janar-2020"}, {at + "Zoo-B-maj-2021\": no word of the name is in possibilities_type"}},
        {"no group word", {"Mat-B-janar-2020", "Mat-janar-2020", "b-Mat-B-maj-2021"}, {0}, 1, three,
         {"Mat-B-janar-2020"}, {at + "Mat-janar-2020\": no word of the name is in possibilities_group"}},
        {"no month word", {"Mat-B-2020", "Mat-B-maj-2021"}, {0}, 1, three,
         {}, {at + "Mat-B-2020\": no word of the name is in possibilities_month"}},
        {"no year word", {"Mat-B-janar-2020", "Mat-B-maj"}, {0}, 1, three,
         {"Mat-B-janar-2020"}, {at + "Mat-B-maj\": no word of the name is in possibilities_year"}},
        {"a number without its badge", {"Mat-B-janar-2020-1", "Mat-B-maj-2021-2", "Mat-B-qershor-2019"}, {0}, 1, {"n0"},
         {"Mat-B-janar-2020-1"}, {at + "Mat-B-maj-2021-2\": no image at position 1 of images_number (1 images)"}},
        {"no badge at all", {"Mat-B-janar-2020"}, {0}, 1, {}, {}, {at + "Mat-B-janar-2020\": no image at position 0 of images_number (0 images)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectFolder project;
        project.packs(kLessons, c.files);
        GeneratorRuntime t;
        // The path, the months and the other lists keep their defaults; a case changes just the
        // type positions, the group and the badges.
        Lessons l;
        l.types = c.types;
        l.group = c.group;
        l.badges = c.badges;
        std::vector<std::string> names;
        for (const auto& r : generate_lessons(t, l)) names.push_back(r.Name);
        EXPECT_EQ(names, c.names);
        // Compared as a whole list: a run ends at its first fault, so no case expects more than
        // one warning.
        EXPECT_EQ(t.generator_warnings(), c.warnings);
    }
}

TEST(PhotoGenerator, FaultsOfThePathAndTheTemplate) {
    ProjectFolder project;
    project.packs(kLessons, {"Mat-B-janar-2020"});
    // A folder one level deep with a pack that would match, so that the short path is what fails
    // below and not a missing folder or an empty listing.
    project.packs("lessons", {"Mat-B-janar-2020"});
    {
        GeneratorRuntime t;
        Lessons l;
        l.path = "content/lessons/Mungon";
        EXPECT_TRUE(generate_lessons(t, l).empty());
        EXPECT_EQ(t.generator_warnings(),
                  std::vector<std::string>{"W: PhotoGenerator.Generate: no folder \"content/lessons/Mungon\""});
    }
    {
        // The pack folder is the path's third folder name: a shorter path names none.
        GeneratorRuntime t;
        Lessons l;
        l.path = "lessons";
        EXPECT_TRUE(generate_lessons(t, l).empty());
        EXPECT_EQ(t.generator_warnings(),
                  std::vector<std::string>{"W: PhotoGenerator.Generate: \"lessons\\Mat-B-janar-2020\": path \"lessons\" has no third folder name"});
    }
    {
        // A template without its date label makes no half-filled row.
        GeneratorRuntime t;
        std::string scene = lesson_scene({});
        const std::string label = R"({"type": "TextLabel", "text": "?"})";
        // The searched text must match lesson_scene letter for letter. If it were not found,
        // replace would throw out_of_range and the test would fail instead of checking an
        // unchanged template.
        scene.replace(scene.find(label), label.size(), R"({"type": "ImageView"})");
        t.load(scene);
        t.runtime.settle();
        EXPECT_EQ(t.at("/List").child_count(), 0);
        EXPECT_EQ(t.generator_warnings(),
                  std::vector<std::string>{"W: PhotoGenerator.Generate: \"" + kLessons +
                                           "\\Mat-B-janar-2020\": the template row \"Template\" has no text label on ChildObjects child 0"});
    }
}

TEST(PhotoGenerator, EachRunAddsAFullSetOfRows) {
    ProjectFolder project;
    project.packs(kLessons, {"Mat-B-maj-2021", "Mat-B-janar-2020"});
    GeneratorRuntime t;
    // These two rows come from the scene start. The call below adds two more behind them, since
    // Generate does not clear the list, and each set is in listing order.
    ASSERT_EQ(generate_lessons(t, {}).size(), 2u);
    ASSERT_EQ(t.play("call /Gen PhotoGenerator.Generate\n").code, 0);
    std::vector<std::string> names;
    for (const auto& r : rows_of(t.at("/List"))) names.push_back(r.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Mat-B-janar-2020", "Mat-B-maj-2021", "Mat-B-janar-2020", "Mat-B-maj-2021"}));
}

// A paper row template: a FilesSet and four labels, scaled so the reset shows.
std::string paper_scene(const std::string& records, const std::string& collector = "",
                        const std::string& entry = R"(, {"type": "FilesSet", "mUri": "?"})") {
    // An empty collector means the usual one with four labels, not a missing one; to leave it out,
    // a test passes some other component. An empty entry, by contrast, really drops the FilesSet.
    // The entry text brings its own leading comma because it follows the collector in the array.
    std::string labels = collector.empty() ? R"({"type": "childrenCollector", "childs": ["/Row/L0", "/Row/L1", "/Row/L2", "/Row/L3"]})"
                                           : collector;
    // Papers holds the generator and also receives the rows as its children. The records go in as
    // ready JSON, so the argument must be a complete array, "[]" when there are none.
    return R"({"objects": [
  {"name": "Row", "rect": {"scale": [0.5, 0.5, 2.0]}, "components": [)" + labels + entry + R"(],
   "children": [{"name": "L0", "components": [{"type": "TextLabel", "text": "?"}]},
                {"name": "L1", "components": [{"type": "TextLabel", "text": "?"}]},
                {"name": "L2", "components": [{"type": "TextLabel", "text": "?"}]},
                {"name": "L3", "components": [{"type": "TextLabel", "text": "?"}]}]},
  {"name": "Papers", "rect": {}, "components": [{"type": "Geneator", "pref": "/Row", "Testet": )" + records + R"(}]}
]})";
}

std::string record(const std::string& link, const std::string& subject, const std::string& year,
                   const std::string& month, const std::string& group, const std::string& number) {
    // Year and number are strings in a record as well, which allows the empty values used below.
    // Nothing is escaped, so the values must not contain quotes or backslashes.
    return R"({"Linku": ")" + link + R"(", "Lenda": ")" + subject + R"(", "Viti": ")" + year + R"(", "Muaji": ")" +
           month + R"(", "Grupi": ")" + group + R"(", "Numri": ")" + number + R"("})";
}

// Each row's four labels and its FilesSet link.
std::vector<std::vector<std::string>> paper_rows(GeneratorRuntime& t) {
    std::vector<std::vector<std::string>> rows;
    platform::SceneObject& papers = t.at("/Papers");
    for (int k = 0; k < papers.child_count(); ++k) {
        platform::SceneObject& row = *papers.child(k);
        std::vector<std::string> r;
        // Reads the labels through the row's own collector, in its order: subject, group, month
        // with year, number. The link is added as the fifth text.
        for (const auto* label : row.get<childrenCollector>()->childs) r.push_back(label->text);
        r.push_back(row.get<FilesSet>()->mUri);
        rows.push_back(r);
    }
    return rows;
}

// Has percent escapes and a query, so a link that was decoded or shortened on its way into a row
// would no longer compare equal.
const std::string kLink = "https://store.example/o/Testet%2FTik%2F2019?alt=media";

TEST(Geneator, MakesOneRowPerRecordInRecordOrder) {
    GeneratorRuntime t;
    t.load(paper_scene("[" + record(kLink, "Tik", "2019", "Qershor", "Grupi A", "1") + ", " +
                       record("l2", "tik", "2020", "Gusht", "Grupi B", "2") + ", " +
                       record("l3", "TIK", "2021", "maj", "", "3") + ", " +
                       record("l4", "Tik ", "", "", "B", "") + ", " +
                       record("l5", "Matematikë", "2018", "Korrik", "Grupi C", "12") + "]"));
    ASSERT_EQ(t.play("call /Papers Geneator.Generate\n").code, 0);
    using Labels = std::vector<std::string>;
    // Only the exact subject "Tik" becomes "Informatikë"; "tik", "TIK" and "Tik " with a trailing
    // space stay as written. The month is copied without a capital, unlike in the lesson rows, so
    // "maj" remains "maj 2021". An empty month and year still leave the space between them.
    std::vector<Labels> expected = {
        {"Informatikë", "Grupi A", "Qershor 2019", "1", kLink},
        {"tik", "Grupi B", "Gusht 2020", "2", "l2"},
        {"TIK", "", "maj 2021", "3", "l3"},
        {"Tik ", "B", " ", "", "l4"},
        {"Matematikë", "Grupi C", "Korrik 2018", "12", "l5"},
    };
    EXPECT_EQ(paper_rows(t), expected);
    EXPECT_EQ(t.generator_warnings(), std::vector<std::string>{});
    platform::SceneObject& first = *t.at("/Papers").child(0);
    // The template's scale is 0.5, 0.5, 2.0, so 1 in both places shows that the row was reset and
    // not just copied.
    EXPECT_EQ(first.rect()->scale.x, 1.0f);
    EXPECT_EQ(first.rect()->scale.z, 1.0f);
    // Each row's labels are its own; the template keeps its texts.
    EXPECT_EQ(t.at("/Row/L0").get<platform::TextLabel>()->text, "?");
    EXPECT_EQ(t.at("/Row").get<FilesSet>()->mUri, "?");

    // A second call keeps the first rows and adds all five again behind them.
    ASSERT_EQ(t.play("call /Papers Geneator.Generate\n").code, 0);
    std::vector<Labels> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(paper_rows(t), twice);
}

TEST(Geneator, ATemplateWithoutItsPartsStopsAtTheFirstRecord) {
    const std::string at = "W: Geneator.Generate: Testet[0] \"l1\": the template row \"Row\" ";
    struct Case {
        std::string collector, entry, warning;
    };
    // Each case breaks one part of the template: a Probe in place of the collector, a collector of
    // three labels, a null label at position 1, and no FilesSet. In the last case the empty
    // collector text selects the usual one, so the FilesSet is all that is missing.
    const std::vector<Case> cases = {
        {R"({"type": "Probe"})", R"(, {"type": "FilesSet"})", at + "has no childrenCollector"},
        {R"({"type": "childrenCollector", "childs": ["/Row/L0", "/Row/L1", "/Row/L2"]})", R"(, {"type": "FilesSet"})",
         at + "has 3 labels in its childrenCollector, 4 are needed"},
        {R"({"type": "childrenCollector", "childs": ["/Row/L0", null, "/Row/L2", "/Row/L3"]})", R"(, {"type": "FilesSet"})",
         at + "has childrenCollector.childs[1] not set"},
        {"", "", at + "has no FilesSet"},
    };
    // Two records, though one warning is expected: going on after the first fault would add
    // another for the second record.
    const std::string records = "[" + record("l1", "Tik", "2019", "Qershor", "A", "1") + ", " +
                                record("l2", "Fizikë", "2019", "Qershor", "A", "1") + "]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        GeneratorRuntime t;
        t.load(paper_scene(records, c.collector, c.entry));
        ASSERT_EQ(t.play("call /Papers Geneator.Generate\n").code, 0);
        // No row is left in the list, so the parts are checked before a row stays there.
        EXPECT_EQ(t.at("/Papers").child_count(), 0);
        EXPECT_EQ(t.generator_warnings(), std::vector<std::string>{c.warning});
    }
    // No record, no row to make: a broken template is no fault then.
    GeneratorRuntime t;
    // The missing FilesSet is the broken part here, as the empty collector text again means the
    // usual collector.
    t.load(paper_scene("[]", "", ""));
    ASSERT_EQ(t.play("call /Papers Geneator.Generate\n").code, 0);
    EXPECT_EQ(t.generator_warnings(), std::vector<std::string>{});
}

// The saved scene's children of an object, by the object's top-level name.
nlohmann::json saved_children(const fs::path& file, const std::string& name) {
    // Looks through the top level of the scene only. An unknown name or an object without children
    // gives an empty array, so a size check fails plainly instead of throwing.
    nlohmann::json scene = nlohmann::json::parse(read_file(file));
    for (const auto& o : scene["objects"])
        if (o["name"] == name) return o.value("children", nlohmann::json::array());
    return nlohmann::json::array();
}

TEST(Generators, RunThroughProvimAuthorAndTheirRowsAreSaved) {
    ProjectFolder project;
    project.packs(kLessons, {"Mat-B-maj-2021-2", "Mat-B-janar-2020"});
    // Used for its two folders alone: the generators run in a separate program, which gets these
    // folders on its command line.
    GeneratorRuntime images;  // its built-in folder holds the badges
    std::string both = lesson_scene({});
    // The paper rows' generator beside the lesson rows' one.
    std::string papers = paper_scene("[" + record(kLink, "Tik", "2019", "Qershor", "Grupi A", "1") + "]");
    // Takes what lies between the first "[" and the last "]", which enclose the objects array, so
    // the result is the two paper objects without their wrapper. The insert below puts them, after
    // a comma, in front of the last "]" of the lesson scene, the end of its own objects array.
    std::string paper_objects = papers.substr(papers.find('[') + 1);
    paper_objects = paper_objects.substr(0, paper_objects.rfind(']'));
    both.insert(both.rfind(']'), "," + paper_objects);
    write_file(project.root / "scene.json", both);

    const std::string author = std::string(PROVIM_AUTHOR_BINARY) + " --builtins " + images.builtins.string() +
                               " --data-dir " + images.data.string();
    // The program inherits the current folder, which ProjectFolder has set, so the file names here
    // and the lesson path in the scene are found there. Only the paper generator needs the call;
    // the lesson rows are made when the scene starts.
    Outcome first = run_program(author + " --scene scene.json --call /Papers Geneator.Generate --save saved.json");
    ASSERT_EQ(first.code, 0) << first.out;
    nlohmann::json lessons = saved_children(project.root / "saved.json", "List");
    ASSERT_EQ(lessons.size(), 2u) << read_file(project.root / "saved.json");
    // A row keeps the name of its template.
    EXPECT_EQ(lessons[0]["name"], "Template");
    std::string saved = read_file(project.root / "saved.json");
    // Searches the saved text itself, so the match also depends on one space after the colon. This
    // pack's number word "2" is what gives the badge n1 checked below.
    EXPECT_NE(saved.find("\"Name\": \"Mat-B-maj-2021-2\""), std::string::npos);
    EXPECT_NE(saved.find("\"text\": \"Maj 2021\""), std::string::npos);
    EXPECT_NE(saved.find("\"image\": \"n1\""), std::string::npos);
    nlohmann::json paper_rows = saved_children(project.root / "saved.json", "Papers");
    ASSERT_EQ(paper_rows.size(), 1u);
    // Searched in the row as a whole, wherever in its components the link is stored.
    EXPECT_NE(paper_rows[0].dump().find(kLink), std::string::npos);
    EXPECT_NE(saved.find("\"text\": \"Informatikë\""), std::string::npos);

    // The saved scene still holds the lesson generator, which runs again at its start.
    Outcome second = run_program(author + " --scene saved.json --save again.json");
    ASSERT_EQ(second.code, 0) << second.out;
    // Two rows came with the saved scene and the generator's run at the start adds two more. It
    // can do so because the template and the generator were saved along with the rows.
    EXPECT_EQ(saved_children(project.root / "again.json", "List").size(), 4u);
    // Still one row: this generator does not run at scene start, and the second command has no
    // call for it.
    EXPECT_EQ(saved_children(project.root / "again.json", "Papers").size(), 1u);
}

TEST(Generators, AGeneratorsFaultSavesNothingUnlessThePartialRowsAreKept) {
    ProjectFolder project;
    // The second pack has no month word: the run stops there, after the first one's row.
    project.packs(kLessons, {"Mat-B-janar-2020-1", "Mat-B-x-2021-2"});
    GeneratorRuntime images;
    // There is no call in this test: the fault comes from the lesson generator's run at scene
    // start.
    write_file(project.root / "scene.json", lesson_scene({}));
    const std::string author = std::string(PROVIM_AUTHOR_BINARY) + " --builtins " + images.builtins.string() +
                               " --data-dir " + images.data.string() + " --scene scene.json --save saved.json";
    Outcome refused = run_program(author);
    EXPECT_EQ(refused.code, 1) << refused.out;
    EXPECT_NE(refused.out.find("Mat-B-x-2021-2"), std::string::npos) << refused.out;  // the file, named
    // Has to be checked before the second run, which does write this file.
    EXPECT_FALSE(fs::exists(project.root / "saved.json"));

    Outcome kept = run_program(author + " --keep-partial");
    // Keeping the partial rows does not turn the fault into a success: the exit code is still 1,
    // and just the saving differs.
    EXPECT_EQ(kept.code, 1) << kept.out;
    EXPECT_EQ(saved_children(project.root / "saved.json", "List").size(), 1u);  // the row made before the fault
}

}  // namespace
