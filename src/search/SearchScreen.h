#pragma once
// The search of every page ("Kërko"). It keeps the search index in line with the study rows of
// the lists whose packs the app holds, asks it for the words typed into its field (on the
// on-screen keyboard or the real one) and lists the pages found, grouped by subject and kind,
// each with a small picture of the page and the line around the hit. The filters narrow the
// search to one subject or one kind.
//
// A hit opens where it was found: a lesson or an exam paper on its own screen at that page, a
// quiz or practice question in a review view here that shows the question and its key and
// counts nothing. The words found are marked on the page either way.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Binding.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Packs.h"
#include "platform/Search.h"

namespace platform {
class ImageView;
class TextLabel;
class TextField;
}  // namespace platform

class SearchScreen : public platform::Component {
public:
    // The search field (a text field) and the on-screen keyboard, shown while the field has
    // the focus.
    platform::SceneObject* Field = nullptr;
    platform::SceneObject* Keyboard = nullptr;
    // Where the study rows are: every row with a ProgressItem under it is a source.
    platform::SceneObject* Lists = nullptr;
    // The study screens rows open, the kind each stands for ("lesson", "quiz", "practice",
    // "paper") and how a group of hits of that kind is headed ("Në mësime").
    std::vector<platform::SceneObject*> Screens;
    std::vector<std::string> Kinds;
    std::vector<std::string> KindNames;
    // The subjects, as the rows' ProgressItems name them, in the order groups are listed.
    std::vector<std::string> Subjects;
    // The filter controls: "all" first, then one per subject and one per kind; each an image
    // view with a text label among its children, painted chosen or not.
    std::vector<platform::SceneObject*> SubjectChips;
    std::vector<platform::SceneObject*> KindChips;
    platform::Colour Chosen;
    platform::Colour ChosenText;
    platform::Colour Other;
    platform::Colour OtherText;
    // The results: the scroll view's content (a layout group), and the inactive templates of a
    // group's heading and of a hit's row (a SearchResult with "Thumb", "Title", "Place" and
    // "Line" children) copied into it.
    platform::SceneObject* Results = nullptr;
    platform::SceneObject* Heading = nullptr;
    platform::SceneObject* Row = nullptr;
    // "Asnjë rezultat", shown when a search found nothing; the hint, shown while the field has
    // no word; the count of pages found.
    platform::SceneObject* Empty = nullptr;
    platform::SceneObject* Hint = nullptr;
    platform::TextLabel* Count = nullptr;
    // The search screen itself. A chosen hit puts the lists in its place at once, so the row
    // pressed there brings its screen forward as a press in the lists does.
    platform::SceneObject* Screen = nullptr;
    // "Kthehu": back to the menu, or to the lists when a list opened the search.
    std::vector<platform::Binding> ToMenu;
    std::vector<platform::Binding> ToLists;
    // Brings the search screen back with its results: a lesson or paper a hit opened goes back
    // there rather than to the lists.
    std::vector<platform::Binding> ToSearch;
    // The review of a quiz or practice question: its panel (with a PageMarks), the page fitted
    // to the scroll view's width, the title, the line under it and the answer key's letter.
    platform::SceneObject* Review = nullptr;
    platform::ImageView* ReviewImage = nullptr;
    platform::SceneObject* ReviewScroll = nullptr;
    platform::SceneObject* ReviewContent = nullptr;
    platform::TextLabel* ReviewTitle = nullptr;
    platform::TextLabel* ReviewSubtitle = nullptr;
    platform::TextLabel* ReviewAnswer = nullptr;
    std::int32_t limit = 30;

    // Once the lists have been on view for a second (a pack downloaded there, or the first time
    // after a start) and at each Open, the index is brought in line with the rows whose packs
    // the phone holds. Nothing is read at start, nor while a press is opening something.
    void frame() override;

    // The screen comes on view: the index is brought up to date, the filters are cleared and
    // the field takes the focus.
    void Open();
    // As Open, from the list of the k-th kind (the kind's filter chosen), or from the menu (0).
    void OpenKind(std::int32_t k);
    void Back();
    // The filters: 0 for all, k for the k-th subject or kind.
    void Subject(std::int32_t k);
    void Kind(std::int32_t k);
    // Opens the hit at that position of the results.
    void Choose(std::int32_t k);
    void CloseReview();

    // The hits on show, in the order they are listed.
    const std::vector<platform::SearchHit>& hits() const { return hits_; }
    // Whether a hit is still on its way to its screen's page.
    bool opening() const { return pending_.has_value(); }
    // The study rows as sources of the index.
    std::vector<platform::SearchSource> sources() const;
    // Where a hit is, as the student reads it: "Pyetja 4" in a quiz or practice test; "Faqja 4"
    // in a lesson or paper (counted among `images`, the pack's, as its viewer counts), or
    // "Ndihmë" and "Zgjidhja" on a help or solution page.
    std::string place_of(const platform::SearchHit& hit, const std::vector<platform::Image>& images) const;
    // A quiz or practice page's question by its row's answer key: its number, and the key's
    // letter (0 when the key has none).
    struct Question {
        std::string number;
        char letter = 0;
    };
    Question question_of(const platform::SearchHit& hit) const;
    // The hit's line as the student reads it: the words found between « and ».
    static std::string line_of(const std::string& line);

    static void describe(platform::Describe<SearchScreen>& d);

private:
    struct Pending {
        platform::SearchHit hit;
        platform::SceneObject* screen = nullptr;
        const void* content = nullptr;  // the screen's pages before the press
        std::int32_t frames = 0;
    };

    platform::TextField* field() const;
    void open(std::int32_t kind);
    platform::SearchFilter filter() const;
    void update_index();
    void ask();
    void show_hits(std::vector<platform::SearchHit> hits);
    void clear_rows();
    void paint_chips() const;
    std::string kind_name(const std::string& kind) const;
    platform::SceneObject* screen_of(const std::string& kind) const;
    // The pack of an item, loaded once and kept while the screen lives.
    void want_pack(const std::string& item);
    const platform::Pack* pack_of(const platform::SearchHit& hit) const;
    platform::Image page_image(const platform::SearchHit& hit) const;
    void fill_thumbs();
    void show_review();
    void follow_pending();

    friend platform::Task<> finding(SearchScreen* self, std::uint64_t ask, std::string query, platform::SearchFilter filter);
    friend platform::Task<> loading(SearchScreen* self, std::string file);

    std::int32_t subject_ = 0, kind_ = 0;
    bool from_lists_ = false;
    std::int32_t lists_frames_ = 0;  // frames the lists have been on view in a row
    std::uint64_t seen_changes_ = ~std::uint64_t{0};
    std::uint64_t asks_ = 0;
    std::vector<platform::SearchHit> hits_;
    std::vector<platform::SceneObject*> rows_;  // the row copied for each hit, in order
    std::vector<platform::SceneObject*> copies_;  // every copy in Results
    std::map<std::string, std::string> pack_files_;  // item -> its pack file
    std::map<std::string, platform::PackHandle> packs_;  // pack file -> the pack, once loaded
    std::vector<std::string> loading_;
    std::map<const platform::ImageData*, platform::Image> thumbs_;  // page -> its thumbnail
    std::optional<platform::SearchHit> review_;
    std::optional<Pending> pending_;
    platform::SceneObject* returning_ = nullptr;  // the screen a hit opened, while it is on view
    bool warned_ = false;
};
