/*
 * Runs the page search: gathers the packs behind the list rows into the index, asks it when the
 * text or a filter changes, and shows the hits as rows cloned from templates. Answers and packs
 * arrive later through tasks, so a question carries a number that exposes a late answer, and
 * pictures are filled into rows already on view. A chosen quiz or practice hit opens the review
 * card; for another kind the list row is pressed and frame waits until the viewer holds new pages.
 * pack_files_, filled by update_index, links a hit to its pack.
 */
#include "search/SearchScreen.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <utility>

#include "packs/Load.h"
#include "packs/LocalFiles.h"
#include "packs/PageNames.h"
#include "packs/QuizLoad.h"
#include "packs/RowPack.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLabel.h"
#include "screens/PageFit.h"
#include "screens/PhotoManager.h"
#include "screens/PhotoPytjet.h"
#include "screens/ProgressItem.h"
#include "search/PageMarks.h"
#include "search/SearchResult.h"

namespace {

// How long a chosen hit waits for its screen to show the pack's pages (a pack already held
// opens within a few frames).
constexpr std::int32_t kOpeningFrames = 600;
// The longest side of a result's picture of its page, in pixels: twice the row's picture at the
// scene's scale, with a page decoded once into a thumbnail rather than held whole for each row.
constexpr int kThumbSide = 256;
// How long the lists stay on view before the index is brought in line with them: a second.
constexpr std::int32_t kListsFrames = 60;

// A label on the object itself goes before one on its children. Null is passed through, here and
// in child_named, so lookups can be nested without a check at each step.
platform::TextLabel* label_in(platform::SceneObject* o) {
    if (!o) return nullptr;
    if (auto* l = o->get<platform::TextLabel>()) return l;
    return o->find_in_children<platform::TextLabel>();
}

platform::SceneObject* child_named(platform::SceneObject* o, std::string_view name) {
    if (!o) return nullptr;
    for (int k = 0; k < o->child_count(); ++k)
        if (o->child(k)->name() == name) return o->child(k);
    return nullptr;
}

// An object or label that was not found is skipped, and a text that has not changed is not set
// again.
void set_label(platform::SceneObject* o, std::string text) {
    if (auto* l = label_in(o); l && l->text != text) l->set_text(std::move(text));
}

// A query of blanks or punctuation alone counts as no query. The bytes are taken as unsigned
// because isalnum is undefined for negative values.
bool has_word(const std::string& query) {
    // Any letter or digit; every byte of a multi-byte letter is above 0x7F.
    return std::any_of(query.begin(), query.end(),
                       [](unsigned char c) { return c >= 0x80 || std::isalnum(c); });
}

template <class F>
void walk(platform::SceneObject& o, const F& fn) {
    fn(o);
    for (int k = 0; k < o.child_count(); ++k) walk(*o.child(k), fn);
}

// The first page of that name wins; -1 means none, and has to be tested before the result is used
// as an index.
std::int32_t position_of(const std::vector<platform::Image>& pages, const std::string& entry) {
    for (std::size_t k = 0; k < pages.size(); ++k)
        if (pages[k].name() == entry) return static_cast<std::int32_t>(k);
    return -1;
}

// The answer key of a row, one entry a page: the entries of `csv` in order, with an empty one
// at each position of `missing` (a page without a question), as the entries read their keys.
std::vector<std::string> page_keys(std::string_view csv, const std::vector<std::int32_t>& missing) {
    std::vector<std::string> keys;
    // A comma at the very end adds no entry, while two commas in a row add an empty one.
    while (!csv.empty()) {
        const std::size_t comma = csv.find(',');
        keys.emplace_back(csv.substr(0, comma));
        if (comma == std::string_view::npos) break;
        csv.remove_prefix(comma + 1);
    }
    // The positions count in the finished list, so their order matters: "1A,2B" with 0 and 2
    // missing becomes "", "1A", "", "2B". A position past the end is first padded up to with empty
    // entries. Negative ones, and those more than 1024 past the end, are ignored, which bounds the
    // padding.
    for (std::int32_t p : missing) {
        if (p < 0 || p > static_cast<std::int32_t>(keys.size()) + 1024) continue;
        if (static_cast<std::size_t>(p) > keys.size()) keys.resize(static_cast<std::size_t>(p));
        keys.insert(keys.begin() + p, std::string());
    }
    return keys;
}

}  // namespace

SearchScreen::Question SearchScreen::question_of(const platform::SearchHit& hit) const {
    Question q;
    const platform::SceneObject* row = scene().at(hit.item);
    if (!row || hit.page < 0) return q;
    std::vector<std::string> keys;
    if (const auto* quiz = row->get<QuizLoad>()) keys = page_keys(quiz->answers, quiz->missing_points);
    else if (const auto* practice = row->get<Load>()) keys = page_keys(practice->urdu, practice->missing);
    else if (const auto* downloaded = row->get<LocalFiles>()) keys = page_keys(downloaded->urdu, downloaded->missing);
    // Also the way out for a row with none of the three components, whose key list is empty.
    if (static_cast<std::size_t>(hit.page) >= keys.size()) return q;
    // An entry is the question's number and its letter ("13D"); a page without a number holds
    // no question.
    const std::string& key = keys[static_cast<std::size_t>(hit.page)];
    std::size_t digits = 0;
    while (digits < key.size() && std::isdigit(static_cast<unsigned char>(key[digits]))) ++digits;
    // "13D" gives number 13 and letter D, and "13" a number without a letter. A key with no
    // leading digit, or with more than four, gives neither.
    if (digits == 0 || digits > 4) return q;
    q.number = key.substr(0, digits);
    if (key.size() > digits && key.back() >= 'A' && key.back() <= 'D') q.letter = key.back();
    return q;
}

platform::Task<> finding(SearchScreen* self, std::uint64_t ask, std::string query, platform::SearchFilter filter) {
    // The limit set in the scene is raised to at least 1 before it becomes unsigned; a negative
    // one would turn into a huge count.
    auto found = self->services().search->find(std::move(query), std::move(filter),
                                               static_cast<std::size_t>(std::max(self->limit, 1)));
    std::vector<platform::SearchHit> hits = co_await found;
    // Only the answer to the last question asked is shown.
    if (ask == self->asks_) self->show_hits(std::move(hits));
}

// The file name is taken by value because it is used again after the wait, when the caller's
// string may have changed or gone.
platform::Task<> loading(SearchScreen* self, std::string file) {
    auto opening = self->services().packs->load(file);
    platform::PackHandle pack = co_await opening;
    // Removed before the result is tested, so that after a failed load want_pack can ask for the
    // file again.
    std::erase(self->loading_, file);
    if (!pack) co_return;
    self->packs_[file] = std::move(pack);
    // Both the rows and the review card may have been waiting for this pack, so both are given the
    // chance to show their page.
    self->fill_thumbs();
    if (self->review_ && self->pack_of(*self->review_)) self->show_review();
}

platform::TextField* SearchScreen::field() const { return Field ? Field->get<platform::TextField>() : nullptr; }

std::vector<platform::SearchSource> SearchScreen::sources() const {
    std::vector<platform::SearchSource> out;
    if (!Lists) return out;
    walk(*Lists, [&](platform::SceneObject& row) {
        const auto* item = row.get<ProgressItem>();
        if (!item || !item->Screen) return;
        auto at = std::find(Screens.begin(), Screens.end(), item->Screen);
        // Screens and Kinds run in parallel: a row whose screen is Screens[2] is of kind Kinds[2].
        // A row that opens some other screen is not searched.
        if (at == Screens.end() || static_cast<std::size_t>(at - Screens.begin()) >= Kinds.size()) return;
        auto file = row_pack_file(row);
        if (!file) return;
        out.push_back({scene().path_of(row), *file, Kinds[at - Screens.begin()], item->Subject});
    });
    return out;
}

void SearchScreen::update_index() {
    // The authoring tool runs scenes without an index: nothing to keep then.
    if (!services().search) return;
    std::vector<platform::SearchSource> held = sources();
    // A hit names its list item and not its file, so want_pack and pack_of look the file up here.
    // This is done before the list is moved into the update. Entries are replaced but not removed,
    // so a hit shown before an update still finds its pack.
    for (const auto& s : held) pack_files_[s.item] = s.pack_file;
    // Nothing awaits the update: a search asked after it runs after it.
    (void)services().search->update(std::move(held));
}

platform::SearchFilter SearchScreen::filter() const {
    platform::SearchFilter f;
    // Position 0 is the chip for no restriction and leaves that part of the filter as it was made;
    // position 1 is the first entry of the list, hence the 1 taken off.
    if (subject_ > 0 && static_cast<std::size_t>(subject_) <= Subjects.size()) f.subject = Subjects[subject_ - 1];
    if (kind_ > 0 && static_cast<std::size_t>(kind_) <= Kinds.size()) f.kind = Kinds[kind_ - 1];
    return f;
}

void SearchScreen::Open() { open(0); }

void SearchScreen::OpenKind(std::int32_t k) {
    // One more position than there are kinds, since 0 means all of them: with four kinds, 0 to 4.
    if (has_position(k, Kinds.size() + 1, "OpenKind", "kind")) open(k);
}

void SearchScreen::open(std::int32_t kind) {
    // Only OpenKind with a kind above 0 counts as coming from the lists; Back chooses between its
    // two sets of bindings by this.
    from_lists_ = kind > 0;
    // A viewer opened by an earlier hit no longer brings the search back when it closes.
    returning_ = nullptr;
    update_index();
    subject_ = 0;
    kind_ = kind;
    paint_chips();
    CloseReview();
    if (auto* f = field()) f->Focus();
    ask();
}

void SearchScreen::Back() {
    if (auto* f = field()) f->Blur();
    CloseReview();
    for (const platform::Binding& b : from_lists_ ? ToLists : ToMenu) platform::invoke(b);
}

void SearchScreen::Subject(std::int32_t k) {
    if (!has_position(k, Subjects.size() + 1, "Subject", "subject")) return;
    subject_ = k;
    paint_chips();
    ask();
}

void SearchScreen::Kind(std::int32_t k) {
    if (!has_position(k, Kinds.size() + 1, "Kind", "kind")) return;
    kind_ = k;
    paint_chips();
    ask();
}

void SearchScreen::paint_chips() const {
    auto paint = [&](const std::vector<platform::SceneObject*>& chips, std::int32_t chosen) {
        for (std::size_t k = 0; k < chips.size(); ++k) {
            if (!chips[k]) continue;
            // The chips stand in the order of the filter positions, with the one for all first, so
            // the chosen number is compared directly.
            const bool on = static_cast<std::int32_t>(k) == chosen;
            if (auto* fill = chips[k]->get<platform::ImageView>()) fill->colour = on ? Chosen : Other;
            if (auto* text = label_in(chips[k])) text->colour = on ? ChosenText : OtherText;
        }
    };
    paint(SubjectChips, subject_);
    paint(KindChips, kind_);
}

void SearchScreen::ask() {
    // Counted up even when nothing is asked below. If question 3 is still running when the field
    // is emptied, its answer no longer matches and cannot fill the cleared list.
    const std::uint64_t ask = ++asks_;
    const std::string query = field() ? field()->text() : std::string();
    if (has_word(query) && !services().search) {
        if (!warned_) log().warning("SearchScreen: no search index on this platform");
        warned_ = true;
    }
    if (!has_word(query) || !services().search) {
        // show_hits goes by the text alone, and without an index it would report that nothing was
        // found for a real query. Both notices are therefore set again after it, and in that
        // order.
        show_hits({});
        if (Empty) Empty->set_active(false);
        if (Hint) Hint->set_active(true);
        return;
    }
    tasks().start(*this, finding(this, ask, query, filter()));
}

std::string SearchScreen::kind_name(const std::string& kind) const {
    for (std::size_t k = 0; k < Kinds.size() && k < KindNames.size(); ++k)
        if (Kinds[k] == kind) return KindNames[k];
    return kind;
}

platform::SceneObject* SearchScreen::screen_of(const std::string& kind) const {
    for (std::size_t k = 0; k < Kinds.size() && k < Screens.size(); ++k)
        if (Kinds[k] == kind) return Screens[k];
    return nullptr;
}

std::string SearchScreen::place_of(const platform::SearchHit& hit, const std::vector<platform::Image>& images) const {
    if (hit.kind == "quiz" || hit.kind == "practice") {
        // A page without a question (a cover, a section's title) by its place in the pack.
        const Question q = question_of(hit);
        // The pack position counts from 0, so page 0 without a question reads "Faqja 1".
        return q.number.empty() ? "Faqja " + std::to_string(hit.page + 1) : "Pyetja " + q.number;
    }
    // Lessons and papers count their pages as their viewers do: without the help and solution
    // pages, which are named by their number.
    if (is_help_page_name(hit.entry)) return hit.kind == "paper" ? "Zgjidhja" : "Ndihmë";
    const std::int32_t k = position_of(split_pages(images).pages, hit.entry);
    return k < 0 ? std::string() : "Faqja " + std::to_string(k + 1);
}

std::string SearchScreen::line_of(const std::string& line) {
    std::string out;
    out.reserve(line.size() + 8);
    // Going byte by byte is sound in UTF-8, where a bracket's byte does not occur inside a longer
    // character. Each quotation mark is one byte longer than its bracket, so the 8 spare bytes
    // cover four marked words before the string has to grow.
    for (char c : line) {
        if (c == '[') out += "«";
        else if (c == ']') out += "»";
        else out += c;
    }
    return out;
}

void SearchScreen::clear_rows() {
    for (platform::SceneObject* copy : copies_) {
        copy->set_active(false);
        copy->destroy();
    }
    // rows_ points to some of the same copies, so the two are emptied together; otherwise
    // fill_thumbs would reach destroyed rows.
    copies_.clear();
    rows_.clear();
}

void SearchScreen::show_hits(std::vector<platform::SearchHit> hits) {
    // Grouped by subject, then kind, in the orders of the filters; best first within a group.
    auto rank = [](const std::vector<std::string>& order, const std::string& v) {
        // A value missing from the list ranks after all the listed ones.
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), v) - order.begin());
    };
    // The sort has to be stable: within a group nothing is compared, and the order the index gave
    // is what keeps the best hit first.
    std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
        return std::pair(rank(Subjects, a.subject), rank(Kinds, a.kind)) <
               std::pair(rank(Subjects, b.subject), rank(Kinds, b.kind));
    });
    hits_ = std::move(hits);
    clear_rows();
    const bool searched = field() && has_word(field()->text());
    if (Hint) Hint->set_active(!searched);
    if (Empty) Empty->set_active(searched && hits_.empty());
    if (Count) Count->set_text(hits_.empty() ? std::string() : std::to_string(hits_.size()) + " faqe");
    if (!Results || !Row || !Heading) return;
    const std::string* group_subject = nullptr;
    const std::string* group_kind = nullptr;
    for (std::size_t k = 0; k < hits_.size(); ++k) {
        const platform::SearchHit& hit = hits_[k];
        // A heading is added wherever subject or kind differs from the row before, which gives one
        // per group because the hits were sorted first. The two pointers are set together and
        // point into hits_, which does not change during the loop.
        if (!group_subject || *group_subject != hit.subject || *group_kind != hit.kind) {
            platform::SceneObject& heading = scene().clone(*Heading, Results);
            heading.set_active(true);
            set_label(&heading, kind_name(hit.kind) + " · " + hit.subject);
            copies_.push_back(&heading);
            group_subject = &hit.subject;
            group_kind = &hit.kind;
        }
        platform::SceneObject& row = scene().clone(*Row, Results);
        row.set_name("Hit" + std::to_string(k));
        row.set_active(true);
        // The row hands this number back to Choose, so rows_ and hits_ keep the same order until
        // the next results replace both.
        if (auto* result = row.get<SearchResult>()) result->index = static_cast<std::int32_t>(k);
        platform::SceneObject* listed = scene().at(hit.item);
        platform::TextLabel* title = listed ? label_in(child_named(listed, "Title")) : nullptr;
        // A list row that is gone or has no title leaves the subject to stand in.
        set_label(child_named(&row, "Title"), title ? title->text : hit.subject);
        set_label(child_named(&row, "Line"), line_of(hit.line));
        copies_.push_back(&row);
        rows_.push_back(&row);
        want_pack(hit.item);
    }
    // Takes back any offset the list was left with by earlier results and keeps its depth.
    if (platform::LayoutRect* r = Results->rect()) r->position = {0, 0, r->position.z};
    // Rows whose pack is already held get their picture now; the others get it when loading calls
    // this again.
    fill_thumbs();
}

void SearchScreen::want_pack(const std::string& item) {
    auto file = pack_files_.find(item);
    // A pack already held or on its way is not asked for again, so ten hits in one pack start a
    // single load.
    if (file == pack_files_.end() || packs_.count(file->second)) return;
    if (std::find(loading_.begin(), loading_.end(), file->second) != loading_.end()) return;
    // Marked before the task starts, because loading removes the mark when it is done; a task that
    // finished at once would otherwise leave it behind and block the file.
    loading_.push_back(file->second);
    tasks().start(*this, loading(this, file->second));
}

const platform::Pack* SearchScreen::pack_of(const platform::SearchHit& hit) const {
    auto file = pack_files_.find(hit.item);
    if (file == pack_files_.end()) return nullptr;
    auto pack = packs_.find(file->second);
    return pack == packs_.end() ? nullptr : pack->second.get();
}

platform::Image SearchScreen::page_image(const platform::SearchHit& hit) const {
    const platform::Pack* pack = pack_of(hit);
    if (!pack) return {};
    const auto& images = pack->images();
    // The hit's position is used only if the page there also has the hit's name. Otherwise the
    // pack is searched by name, and an empty image tells the caller that the page cannot be shown
    // yet or is not in the pack.
    if (hit.page >= 0 && static_cast<std::size_t>(hit.page) < images.size() && images[hit.page].name() == hit.entry)
        return images[hit.page];
    const std::int32_t k = position_of(images, hit.entry);
    return k < 0 ? platform::Image() : images[k];
}

void SearchScreen::fill_thumbs() {
    for (std::size_t k = 0; k < rows_.size() && k < hits_.size(); ++k) {
        platform::SceneObject* thumb = child_named(child_named(rows_[k], "Frame"), "Thumb");
        auto* view = thumb ? thumb->get<platform::ImageView>() : nullptr;
        // This runs again with each pack that arrives, so rows that already have their picture are
        // passed over.
        if (!view || view->image) continue;
        platform::Image page = page_image(hits_[k]);
        if (!page) continue;
        // A reference into the cache, so filling it below also stores the thumbnail, and two hits
        // on one page share it. The key is an address, which holds only as long as the packs stay
        // in packs_: once freed, it could come to belong to another page.
        platform::Image& small = thumbs_[page.data()];
        if (!small) small = page.thumbnail(kThumbSide);
        view->image = small;
        // Set only now because counting the pages needs the pack's images; the page found above
        // means that the pack is held.
        set_label(child_named(rows_[k], "Place"), place_of(hits_[k], pack_of(hits_[k])->images()));
    }
}

void SearchScreen::Choose(std::int32_t k) {
    if (!has_position(k, hits_.size(), "Choose", "hit")) return;
    const platform::SearchHit hit = hits_[k];
    if (hit.kind == "quiz" || hit.kind == "practice") {
        review_ = hit;
        // If the pack is not held yet, the card opens with its texts alone and loading shows it
        // again with the page.
        want_pack(hit.item);
        show_review();
        return;
    }
    platform::SceneObject* row = scene().at(hit.item);
    auto* press = row ? row->get<platform::Control>() : nullptr;
    platform::SceneObject* screen = screen_of(hit.kind);
    if (!press || !screen) {
        log().warning("SearchScreen.Choose: the row \"" + hit.item + "\" of the hit is no longer in the lists");
        return;
    }
    // The address of the pages the viewer holds before the press. follow_pending waits until it
    // differs, or it would look for the hit among the pages of the item opened before.
    const void* content = nullptr;
    if (const auto* lesson = screen->get<PhotoManager>()) content = lesson->Images.data();
    if (const auto* paper = screen->get<PhotoPytjet>()) content = paper->pytjet.data();
    pending_ = Pending{hit, screen, content, 0};
    if (auto* f = field()) f->Blur();
    if (Screen) Screen->set_active(false);
    // The lists are brought on view before the press, so the row is pressed where the student
    // would have pressed it, and opens its screen in its own way.
    if (Lists) Lists->set_active(true);
    press->press();
}

void SearchScreen::show_review() {
    if (!review_ || !Review) return;
    const platform::SearchHit& hit = *review_;
    Review->set_active(true);
    if (auto* f = field()) f->Blur();
    const Question question = question_of(hit);
    // Only quiz and practice hits come here, and place_of answers for those without looking at the
    // images, so an empty list will do.
    if (ReviewTitle) ReviewTitle->set_text(place_of(hit, {}));
    platform::SceneObject* listed = scene().at(hit.item);
    platform::TextLabel* title = listed ? label_in(child_named(listed, "Title")) : nullptr;
    // The row's title, and the subject when the title does not name it already.
    std::string line = title ? title->text : std::string();
    // "Test 1" in the subject "Matematika" becomes "Test 1 · Matematika", "Matematika 2" stays as
    // it is, and without a title the subject stands alone.
    if (line.find(hit.subject) == std::string::npos) line += (line.empty() ? "" : " · ") + hit.subject;
    if (ReviewSubtitle) ReviewSubtitle->set_text(line);
    if (ReviewAnswer)
        ReviewAnswer->set_text(question.letter ? std::string("Përgjigjja e saktë: ") + question.letter : std::string());
    platform::Image page = page_image(hit);
    if (!page) return;  // shown once its pack has loaded
    // The result names the part that is missing, or is null once the page is in place.
    if (const char* fault = fit_to_width(ReviewImage, ReviewScroll, ReviewContent, 10, page))
        return (void)not_set("Choose", fault);
    // Comes after the page is set, since PageMarks turns its boxes on only while its view holds
    // the page named here.
    if (auto* marks = Review->get<PageMarks>()) marks->show(hit.entry, hit.marks);
}

void SearchScreen::CloseReview() {
    // With no hit under review, a pack that arrives later does not open the card again.
    review_.reset();
    if (Review) Review->set_active(false);
}

void SearchScreen::follow_pending() {
    if (!pending_) return;
    Pending& p = *pending_;
    // Counted before the other tests, so a screen that stays away and a pack that does not load
    // both end the wait here.
    if (++p.frames > kOpeningFrames) {
        log().warning("SearchScreen: page \"" + p.hit.entry + "\" of \"" + p.hit.item + "\" did not come on view");
        pending_.reset();
        return;
    }
    if (!p.screen->active_in_tree()) return;
    bool found = false;
    if (auto* lesson = p.screen->get<PhotoManager>()) {
        if (lesson->Images.data() == p.content) return;  // not imported yet
        const std::int32_t k = position_of(lesson->Images, p.hit.entry);
        if (k >= 0) {
            lesson->i = k;
            lesson->SetImage();
            found = true;
        } else if (position_of(lesson->Answers, p.hit.entry) >= 0) {
            // A help page: the page it explains, with its help shown.
            for (std::size_t q = 0; q < lesson->Images.size() && !found; ++q) {
                // The viewer decides which help belongs to a page, so the pages are tried in turn:
                // each is shown, its help opened and the name of the resulting image compared. The
                // first match ends the loop and stays on view.
                lesson->i = static_cast<std::int32_t>(q);
                lesson->SetImage();
                lesson->Help();
                found = lesson->Image && lesson->Image->image.name() == p.hit.entry;
                // A second call takes the help away before the next page is tried; isHelp keeps it
                // from being made where the first call showed none.
                if (!found && lesson->isHelp) lesson->Help();
            }
            if (!found) {
                // No page led to the help page, so the viewer is put back on its first page rather
                // than left on the last one tried.
                lesson->i = 0;
                lesson->SetImage();
            }
        }
    } else if (auto* paper = p.screen->get<PhotoPytjet>()) {
        // Still the pages from before the press, so the wait goes on in the next frame.
        if (paper->pytjet.data() == p.content) return;
        const std::int32_t k = position_of(paper->pytjet, p.hit.entry);
        if (k >= 0) {
            paper->i = k;
            paper->SetImage();
            found = true;
        } else if (position_of(paper->zgjidhjet, p.hit.entry) >= 0) {
            // A solution page: the question whose solution it is, with its solution shown.
            for (std::size_t q = 0; q < paper->pytjet.size() && !found; ++q) {
                paper->i = static_cast<std::int32_t>(q);
                paper->SetImage();
                paper->Help();
                found = paper->PytjaImage && paper->PytjaImage->image.name() == p.hit.entry;
                if (!found) paper->Ex();
            }
            if (!found) {
                paper->i = 0;
                paper->SetImage();
            }
        }
    }
    if (found)
        if (auto* marks = p.screen->get<PageMarks>()) marks->show(p.hit.entry, p.hit.marks);
    if (!found) log().warning("SearchScreen: page \"" + p.hit.entry + "\" is not among the pages of \"" + p.hit.item + "\"");
    // The screen is the search's now: its way back leads to the results again.
    returning_ = p.screen;
    // p refers to what this clears, so it has to follow the last use of p.
    pending_.reset();
}

void SearchScreen::frame() {
    // A second on the lists, perhaps after a download there: the index takes in what arrived,
    // while the student browses rather than in the frames where a press opens something.
    const bool lists = Lists && Lists->active_in_tree();
    lists_frames_ = lists ? lists_frames_ + 1 : 0;
    // Tested for equality, so a stay on the lists updates the index once, however long it lasts;
    // leaving them sets the count back to 0.
    if (lists_frames_ == kListsFrames) update_index();
    // A screen a hit opened has gone back to the lists: the search's results come back instead.
    if (returning_ && !returning_->active_in_tree()) {
        // Only a return to the lists brings the results back. If the viewer closed to somewhere
        // else, the link is dropped without any binding being run.
        const bool back = lists;
        returning_ = nullptr;
        if (back)
            for (const platform::Binding& b : ToSearch) platform::invoke(b);
    }
    if (platform::TextField* f = field()) {
        // The field's change count is compared, not its text, so several changes within one frame
        // lead to a single question.
        if (f->changes() != seen_changes_) {
            seen_changes_ = f->changes();
            ask();
        }
        // The keyboard follows the field's focus and is switched only when the two differ.
        if (Keyboard && Keyboard->active_self() != f->Focused) Keyboard->set_active(f->Focused);
    }
    follow_pending();
}

// Lists what is set or called by name from outside; the hits, the packs held and the pending hit
// are working state and stay out.
void SearchScreen::describe(platform::Describe<SearchScreen>& d) {
    d.name("SearchScreen")
        .field<&SearchScreen::Field>("Field")
        .field<&SearchScreen::Keyboard>("Keyboard")
        .field<&SearchScreen::Lists>("Lists")
        .field<&SearchScreen::Screens>("Screens")
        .field<&SearchScreen::Kinds>("Kinds")
        .field<&SearchScreen::KindNames>("KindNames")
        .field<&SearchScreen::Subjects>("Subjects")
        .field<&SearchScreen::SubjectChips>("SubjectChips")
        .field<&SearchScreen::KindChips>("KindChips")
        .field<&SearchScreen::Chosen>("Chosen")
        .field<&SearchScreen::ChosenText>("ChosenText")
        .field<&SearchScreen::Other>("Other")
        .field<&SearchScreen::OtherText>("OtherText")
        .field<&SearchScreen::Results>("Results")
        .field<&SearchScreen::Heading>("Heading")
        .field<&SearchScreen::Row>("Row")
        .field<&SearchScreen::Empty>("Empty")
        .field<&SearchScreen::Hint>("Hint")
        .field<&SearchScreen::Count>("Count")
        .field<&SearchScreen::Screen>("Screen")
        .field<&SearchScreen::ToMenu>("ToMenu")
        .field<&SearchScreen::ToLists>("ToLists")
        .field<&SearchScreen::ToSearch>("ToSearch")
        .field<&SearchScreen::Review>("Review")
        .field<&SearchScreen::ReviewImage>("ReviewImage")
        .field<&SearchScreen::ReviewScroll>("ReviewScroll")
        .field<&SearchScreen::ReviewContent>("ReviewContent")
        .field<&SearchScreen::ReviewTitle>("ReviewTitle")
        .field<&SearchScreen::ReviewSubtitle>("ReviewSubtitle")
        .field<&SearchScreen::ReviewAnswer>("ReviewAnswer")
        .field<&SearchScreen::limit>("limit")
        .op<&SearchScreen::Open>("Open")
        .op<&SearchScreen::OpenKind>("OpenKind")
        .op<&SearchScreen::Back>("Back")
        .op<&SearchScreen::Subject>("Subject")
        .op<&SearchScreen::Kind>("Kind")
        .op<&SearchScreen::Choose>("Choose")
        .op<&SearchScreen::CloseReview>("CloseReview");
}
