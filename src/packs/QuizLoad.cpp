/*
 * Turns a quiz row's pack into questions and hands them to the quiz screen. GetAnswers builds
 * answers_list from the answer key and missing_points; load(), the importer given to press_entry,
 * pairs images with answers by position and picks pages through random_draw or section_draw. Both
 * draws collect pages in dict, which load() empties before and after. hand_over passes on the
 * questions with a callback that presses the row again for a new draw.
 */
#include "packs/QuizLoad.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "navigation/UselessManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/QuizManager.h"
#include "shell/RemoteSettingsReader.h"

namespace {

// Stands for a page without a question, both inside answers_list and for positions beyond it.
const std::string kNoQuestion = " ";

// The two pages an `isEnglish` pack loses, as positions of the array being shortened.
constexpr std::int32_t kEnglishRemovals[] = {21, 62};

// No pack has this many pages: a missing point this far out is a typing slip, not a position
// worth filling the answer list up to.
constexpr std::int32_t kMaxPages = 100000;

// The last character of a non-empty UTF-8 text, whole.
std::string last_character(std::string_view entry) {
    // Steps back over continuation bytes to the character's first byte: in "12ç" the last two
    // bytes form the ç, so start goes from 3 to 2 and both are returned. An empty text would wrap
    // size() - 1, so the caller must test for it.
    std::size_t start = entry.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(entry[start]) & 0xC0) == 0x80) --start;
    return std::string(entry.substr(start));
}

// Takes 64 bits so that a start plus a page count is cut only after the sum. The result may be n
// itself, which as an end means one past the last page.
std::int32_t clamp_to(std::int64_t v, std::int32_t n) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, n));
}

// Positions are 32-bit throughout, so a larger size is capped instead of wrapping.
std::int32_t count(const std::vector<platform::Image>& images) {
    return static_cast<std::int32_t>(std::min<std::size_t>(images.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void QuizLoad::created() {
    subscribe_and_fetch(*this, [this] { ApplyRemote(); });
}

// load() reads answers_list but does not build it, so the list has to be filled before a pack is
// imported.
void QuizLoad::started() { GetAnswers(); }

void QuizLoad::ApplyRemote() { config_url = remote_base_url(*this, isIOS); }

void QuizLoad::LoadPhotos() { press_entry(entry()); }

// The shared routines get pointers to this object's fields, so the entry must not outlive it. A
// quiz gives its name through quiz_name, where PhotoLoad gives a folder and a name.
MenuEntry QuizLoad::entry() {
    MenuEntry e;
    e.kind = EntryKind::QuizLoad;
    e.self = this;
    e.bundle = &mBundle;
    e.quiz_name = &name;
    e.config_url = &config_url;
    e.stored_name = &myName;
    e.loading = &loading;
    e.importer = [this] { load(); };
    return e;
}

void QuizLoad::fault(const char* operation, const std::string& what) const {
    log().warning(std::string("QuizLoad.") + operation + ": " + what);
}

// Each entry between commas gives its last character as an answer, so "1a,2b" adds "a" and "b".
// Entries are appended to what answers_list already holds.
void QuizLoad::GetAnswers() {
    const std::string quiz = "quiz \"" + name + "\"";
    // An empty key has no entries; an empty entry among others is a page without a question.
    bool empty_entry = false;
    if (!answers.empty()) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = answers.find(',', from);
            const std::size_t to = comma == std::string::npos ? answers.size() : comma;
            const std::string_view entry(answers.data() + from, to - from);
            if (entry.empty()) empty_entry = true;
            answers_list.push_back(entry.empty() ? kNoQuestion : last_character(entry));
            // Leaving only after the piece is stored means a trailing comma counts: "1a," gives
            // "a" and then " ".
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    if (empty_entry)
        fault("GetAnswers", "answers of " + quiz + " has an empty entry; it stands for a page without a question");

    // Flags collect the problems, so each kind is reported once however many points have it.
    bool past = false, negative = false, too_far = false;
    // Points apply in order and each insertion moves the later answers up, so a point is a
    // position in the list as lengthened so far. With answers a, b, c and points 1, 3 the list
    // becomes a, " ", b, " ", c.
    for (std::int32_t p : missing_points) {
        if (p < 0) {
            negative = true;
            continue;
        }
        if (p >= kMaxPages) {
            too_far = true;
            continue;
        }
        const auto at = static_cast<std::size_t>(p);
        // A point equal to the size needs no filling, as the insertion then appends. With 3
        // entries, point 5 first fills the list to 5 and the insertion makes it 6.
        if (at > answers_list.size()) {
            past = true;
            answers_list.resize(at, kNoQuestion);
        }
        answers_list.insert(answers_list.begin() + p, kNoQuestion);
    }
    if (past)
        fault("GetAnswers", "missing_points of " + quiz +
                                " has a position past the end of the answer list; \" \" entries are added up to it");
    if (negative) fault("GetAnswers", "missing_points of " + quiz + " has a negative position; it is skipped");
    if (too_far)
        fault("GetAnswers", "missing_points of " + quiz + " has a position of " + std::to_string(kMaxPages) +
                                " or more; it is skipped");
}

// `x` is the page's position in the image array and in answers_list alike; one outside the list
// gives the no-question mark.
QuizQuestion QuizLoad::GetValues(std::int32_t x, const platform::Image& sprite) const {
    QuizQuestion q;
    q.Image = sprite;
    q.Answer = x >= 0 && static_cast<std::size_t>(x) < answers_list.size() ? answers_list[static_cast<std::size_t>(x)]
                                                                           : kNoQuestion;
    return q;
}

// Both ranges include their ends, nine positions each. In random_draw they apply to the array
// already shortened by load().
bool QuizLoad::excluded(std::int32_t position) {
    return (position >= 22 && position <= 30) || (position >= 63 && position <= 71);
}

void QuizLoad::draw_one(const std::vector<platform::Image>& images, bool exclusions) {
    // The last image is never drawn: keys run from 0 to n - 2.
    const auto last = count(images) - 1;
    // With no page left to draw, the loop below would never end.
    bool free = false;
    for (std::int32_t k = 0; k < last && !free; ++k) free = !dict.contains(k) && !(exclusions && excluded(k));
    if (!free) return;
    platform::RandomGenerator& random = this->random().shared();
    for (;;) {
        const std::int32_t key = random.range(0, last);
        // A key already drawn or excluded is thrown back and another is drawn, so a call that
        // finds a free page adds exactly one.
        if (dict.contains(key)) continue;
        if (exclusions && excluded(key)) continue;
        dict.emplace(key, GetValues(key, images[static_cast<std::size_t>(key)]));
        return;
    }
}

void QuizLoad::rec(const std::vector<platform::Image>& images) { draw_one(images, false); }

void QuizLoad::recEng(const std::vector<platform::Image>& images) { draw_one(images, true); }

// The pages after the removed one move down by one. An index past the end removes the last page
// instead: 62 on a 40-page array takes position 39. An empty array or a negative index changes
// nothing.
void QuizLoad::RemoveAt(std::vector<platform::Image>& arr, std::int32_t index) {
    if (arr.empty() || index < 0) return;
    const auto at = std::min(static_cast<std::size_t>(index), arr.size() - 1);
    const auto from = arr.begin() + static_cast<std::ptrdiff_t>(at);
    std::move(from + 1, arr.end(), from);
    arr.pop_back();
}

std::vector<QuizQuestion> QuizLoad::random_draw(const std::vector<platform::Image>& images) {
    const auto last = count(images) - 1;
    // Holds the keys draw_one would accept with an empty dict, so its size is the number of
    // different pages that can be drawn.
    std::vector<std::int32_t> pickable;
    for (std::int32_t k = 0; k < last; ++k)
        if (!(isEnglish && excluded(k))) pickable.push_back(k);

    if (static_cast<std::int32_t>(pickable.size()) < nrQues) {
        fault("load", "quiz \"" + name + "\" has fewer pages to draw than nrQues; every one of them is drawn");
        for (std::int32_t k : pickable) dict.emplace(k, GetValues(k, images[static_cast<std::size_t>(k)]));
    } else {
        // dict is empty when load() gets here and each call adds one page, so with at least nrQues
        // pickable pages every call finds one.
        for (std::int32_t n = 0; n < nrQues; ++n) isEnglish ? recEng(images) : rec(images);
    }

    std::vector<QuizQuestion> questions;
    questions.reserve(dict.size());
    for (const auto& [key, question] : dict) questions.push_back(question);
    return questions;
}

std::vector<QuizQuestion> QuizLoad::section_draw(const std::vector<platform::Image>& images) {
    const auto n = count(images);
    // Every page goes in, the last one too, unlike in random_draw. The section's start and end are
    // both cut to 0 to n, so dict.at below finds every key it asks for.
    for (std::int32_t k = 0; k < n; ++k) dict.emplace(k, GetValues(k, images[static_cast<std::size_t>(k)]));

    const std::string quiz = "quiz \"" + name + "\"";
    // Missing points are positions of the pack's pages: a start from 0 to n - 1, an end from 0
    // to n. Others are cut to the pack.
    bool outside = false;
    auto start_in_pack = [&](std::int64_t v) {
        // A start of n is reported as outside because no page stands there, though clamp_to leaves
        // it at n.
        if (v < 0 || v >= n) outside = true;
        return clamp_to(v, n);
    };
    std::int32_t start = 0, end = 0;
    const auto m = static_cast<std::int32_t>(missing_points.size());
    if (m < 2) {
        fault("load", quiz + " has fewer than two missing_points; its section runs from the first one (or 0) for "
                             "nrQuesShqip pages");
        start = m == 1 ? start_in_pack(missing_points[0]) : 0;
        end = clamp_to(std::int64_t{start} + nrQuesShqip, n);
    } else {
        // The bound works as in draw_one, where range(0, last) gives keys below last, so the last
        // point is not drawn as a start.
        const std::int64_t drawn = missing_points[static_cast<std::size_t>(random().shared().range(0, m - 1))];
        // The section ends at the missing point nearest to nrQuesShqip pages after its start. With
        // points 0, 20, 45, a start of 0 and nrQuesShqip 25, the target is 25, the distances are
        // 25, 5 and 20, and the section is pages 0 to 19.
        const std::int64_t target = drawn + nrQuesShqip;
        std::int64_t best = missing_points[0];
        // A tie goes to the later point.
        for (std::int32_t p : missing_points)
            if (std::llabs(p - target) <= std::llabs(best - target)) best = p;
        start = start_in_pack(drawn);
        if (best < 0 || best > n) outside = true;
        end = clamp_to(best, n);
        // The nearest point can be the start itself. With points 0 and 50, a start of 0 and
        // nrQuesShqip 20, the distances from 20 are 20 and 30, so best is 0; the end then becomes
        // 20, or n in a shorter pack.
        if (end <= start) {
            fault("load", "the section drawn for " + quiz + " is empty; it runs from its start for nrQuesShqip pages");
            end = clamp_to(std::int64_t{start} + nrQuesShqip, n);
        }
    }
    if (outside) fault("load", "missing_points of " + quiz + " lie outside its pack; the section is cut to the pack");

    std::vector<QuizQuestion> questions;
    for (std::int32_t k = start; k < end; ++k) questions.push_back(dict.at(k));
    return questions;
}

void QuizLoad::load() {
    if (!mBundle) return fault("load", "no pack is held");
    // The pack's own images, afresh on every draw, so the removals always apply to its order.
    std::vector<platform::Image> images = mBundle->images();
    // The order of removals matters: taking out 21 moves later pages down, so in a pack of 64 or
    // more pages the removal at 62 takes the one that stood at 63.
    if (isEnglish)
        for (std::int32_t at : kEnglishRemovals) RemoveAt(images, at);
    // Compared after the removals, because answers are matched to positions in the shortened
    // array.
    if (answers_list.size() < images.size())
        fault("load", "the answer list of quiz \"" + name +
                          "\" is shorter than its pack; the pages past its end have no question");

    // Keys left by an earlier call of rec from elsewhere take no part in this draw.
    dict.clear();
    std::vector<QuizQuestion> questions = isShqip ? section_draw(images) : random_draw(images);
    // The questions were copied out, so dict need not keep them until the next draw.
    dict.clear();
    hand_over(std::move(questions));
}

// Works in steps, each ending the hand-over when its object is missing. The questions, missing
// points, name and redraw callback go in first, so they are set even when a title part is not
// found.
void QuizLoad::hand_over(std::vector<QuizQuestion> questions) {
    QuizManager* quiz = scene().require<QuizManager>();
    if (!quiz) return;
    quiz->Questions = std::move(questions);
    quiz->missingPoints = missing_points;
    quiz->name = name;
    // The callback holds this row's pointer, so it may run only while the row exists. It goes
    // through a full press, which draws afresh from the pack's images when load() runs.
    quiz->set_redraw([this] { LoadPhotos(); });

    const platform::SceneObject& row = object();
    platform::SceneObject* first = row.child(0);
    auto* title_image = first ? first->get<platform::ImageView>() : nullptr;
    if (!title_image) return fault("load", "the menu row \"" + row.name() + "\" has no image view on child 0");
    if (!is_set(quiz->TitleImage, "load", "the quiz screen's TitleImage")) return;
    quiz->TitleImage->image = title_image->image;
    quiz->titleSprite = title_image->image;

    platform::SceneObject* second = row.child(1);
    auto* title = second ? second->get<platform::TextLabel>() : nullptr;
    if (!title) return fault("load", "the menu row \"" + row.name() + "\" has no text label on child 1");
    if (!is_set(quiz->TitleText, "load", "the quiz screen's TitleText")) return;
    quiz->TitleText->text = title->text;

    if (loading) loading->set_active(false);
    // Started only after the questions, title image and title text are in place and the overlay is
    // hidden.
    quiz->myStart();

    // Looked up last, two levels above the row, so the quiz has already started when no
    // UselessManager is found.
    platform::SceneObject* parent = row.parent();
    platform::SceneObject* grandparent = parent ? parent->parent() : nullptr;
    auto* useless = grandparent ? grandparent->get<UselessManager>() : nullptr;
    if (!useless) return fault("load", "the grandparent of the menu row \"" + row.name() + "\" has no UselessManager");
    useless->Button();
}

void QuizLoad::describe(platform::Describe<QuizLoad>& d) {
    d.name("QuizLoad")
        .field<&QuizLoad::name>("name")
        .field<&QuizLoad::answers>("answers")
        .field<&QuizLoad::missing_points>("missing_points")
        .field<&QuizLoad::isShqip>("isShqip")
        .field<&QuizLoad::isEnglish>("isEnglish")
        .field<&QuizLoad::answers_list>("answers_list")
        .field<&QuizLoad::config_url>("config_url")
        .state<&QuizLoad::nrQues>("nrQues")
        .state<&QuizLoad::nrQuesShqip>("nrQuesShqip")
        .state<&QuizLoad::dict>("dict")
        .state<&QuizLoad::myName>("myName")
        .state<&QuizLoad::loading>("loading")
        .state<&QuizLoad::mBundle>("mBundle")
        .op<&QuizLoad::LoadPhotos>("LoadPhotos");
}
