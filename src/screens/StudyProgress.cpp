/*
 * Turns what a study screen shows into progress records by comparing it, frame by frame, with what
 * the frame before saw. Open names the item and drops the current run, so the next frame only
 * takes a baseline: the page on view, the state of the end object and the page saved earlier.
 * After that a changed page index writes a page and the end object coming on writes a score.
 * GoBack uses the saved page read with the baseline. Without an item or a store nothing is
 * written.
 */
#include "screens/StudyProgress.h"

#include <utility>

#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"
#include "screens/QuizManager.h"

std::string StudyProgress::resume_text(std::int32_t page) { return "Vazhdo nga faqja " + std::to_string(page); }

void StudyProgress::Open(std::string item) {
    item_ = std::move(item);
    // A screen already in view misses no frame, so the new run has to be forced here.
    on_view_ = false;
    show_resume(false);
}

bool StudyProgress::page_of(std::int32_t& index, std::int32_t& pages, const void*& content) const {
    if (const auto* lesson = object().get<PhotoManager>()) {
        index = lesson->i;
        pages = static_cast<std::int32_t>(lesson->Images.size());
        // The address only tells one set of pages from another; it is compared in frame and not
        // read through.
        content = lesson->Images.data();
        return true;
    }
    if (const auto* paper = object().get<PhotoPytjet>()) {
        index = paper->i;
        pages = static_cast<std::int32_t>(paper->pytjet.size());
        content = paper->pytjet.data();
        return true;
    }
    return false;
}

bool StudyProgress::score_of(std::int32_t& right, std::int32_t& total) const {
    if (const auto* quiz = object().get<QuizManager>()) {
        right = quiz->correctAnswers;
        total = quiz->AllAnswers;
        return true;
    }
    // Only a drawn test counts; one taken in order counts nothing.
    if (const auto* test = object().get<PhotoTest>(); test && !test->isShqip) {
        right = test->rightAns;
        total = static_cast<std::int32_t>(test->test2.size());
        return true;
    }
    return false;
}

void StudyProgress::show_resume(bool shown, std::int32_t page) {
    if (shown && ResumeText)
        if (auto* label = ResumeText->get<platform::TextLabel>()) label->set_text(resume_text(page));
    if (Resume) Resume->set_active(shown);
}

void StudyProgress::GoBack() {
    auto* lesson = object().get<PhotoManager>();
    show_resume(false);
    // The saved page counts from 1 and the viewer's index from 0, so a saved 4 goes to index 3.
    // The next frame sees the changed index and records it like any page turn.
    if (!lesson || saved_ < 1 || saved_ > static_cast<std::int32_t>(lesson->Images.size())) return;
    lesson->i = saved_ - 1;
    lesson->SetImage();
}

void StudyProgress::frame() {
    platform::ProgressStore* store = services().progress;
    // A frame missed means the screen was away: whatever comes now is a new run.
    const std::int64_t frame = services().clock ? services().clock->frame_count() : last_frame_ + 1;
    if (frame != last_frame_ + 1) on_view_ = false;
    // Kept up before the return below, so that frames without an item are not taken for a gap
    // later.
    last_frame_ = frame;
    if (item_.empty() || !store) return;
    std::int32_t index = 0, pages = 0;
    const void* content = nullptr;
    const bool keeps_pages = page_of(index, pages, content);
    // Pages that were not on view before (the lesson imported after the screen came forward)
    // begin the run too.
    if (!on_view_ || content != content_) {
        // The run begins where the screen starts it: that page is not a page read.
        const bool first = !on_view_;
        on_view_ = true;
        index_ = index;
        content_ = content;
        // An end object already on when the run begins is the baseline and scores nothing. When
        // only the pages were replaced the old value stays, so an end reached in this same frame
        // is still noticed in the next.
        if (first) ended_ = Ended && Ended->active_self();
        saved_ = 0;
        if (keeps_pages) {
            const auto p = store->find(item_);
            // 0 stands for no saved page. A saved 4 of 10 is offered at index 0, but not at index
            // 3, where that page is already on view.
            saved_ = p ? p->page : 0;
            // Only the lesson viewer goes back to a page of its own accord.
            show_resume(object().get<PhotoManager>() && saved_ > 1 && saved_ <= pages && saved_ != index + 1, saved_);
        }
        return;
    }
    if (keeps_pages && pages > 0 && index != index_) {
        index_ = index;
        store->record_page(item_, index + 1, pages);
        show_resume(false);
    }
    const bool ended = Ended && Ended->active_self();
    // Only the change from off to on scores, so an end object that stays on is recorded once.
    if (ended && !ended_) {
        std::int32_t right = 0, total = 0;
        if (score_of(right, total)) store->record_score(item_, right, total);
    }
    ended_ = ended;
}

void StudyProgress::describe(platform::Describe<StudyProgress>& d) {
    d.name("StudyProgress")
        .field<&StudyProgress::Ended>("Ended")
        .field<&StudyProgress::Resume>("Resume")
        .field<&StudyProgress::ResumeText>("ResumeText")
        .op<&StudyProgress::Open>("Open")
        .op<&StudyProgress::GoBack>("GoBack");
}
