#pragma once
// What a study screen leaves in the progress store. A list row names the item it opens
// (`ProgressItem`); once the screen is on view, every page the student turns to is kept as the
// item's last page read (lesson viewer, exam paper viewer), and a run that reaches its end
// object (`Ended`: the quiz's end card, the drawn practice test's end screen) keeps its score.
// A lesson reopened past its first page offers the page it was left at ("Vazhdo nga faqja 4").
#include <cstdint>
#include <string>

#include "platform/Component.h"

class StudyProgress : public platform::Component {
public:
    // Shown when it was turned on at this scored run's end; its activation ends the run.
    platform::SceneObject* Ended = nullptr;
    // The control that goes back to the page left at, and its text label; hidden while unused.
    platform::SceneObject* Resume = nullptr;
    platform::SceneObject* ResumeText = nullptr;

    // The item the next run of this screen is for (the row's name).
    void Open(std::string item);
    // The item this screen is open for; empty before a row opened it.
    const std::string& item() const { return item_; }
    // Shows the page the item was left at.
    void GoBack();
    void frame() override;

    // "Vazhdo nga faqja 4".
    static std::string resume_text(std::int32_t page);

    static void describe(platform::Describe<StudyProgress>& d);

private:
    // The page index on view and the pages, for the screens that keep pages; false otherwise.
    bool page_of(std::int32_t& index, std::int32_t& pages, const void*& content) const;
    bool score_of(std::int32_t& right, std::int32_t& total) const;
    void show_resume(bool shown, std::int32_t page = 0);

    std::string item_;
    bool on_view_ = false;
    bool ended_ = false;
    std::int32_t index_ = -1;
    const void* content_ = nullptr;  // the pages on view: new ones begin a new run
    std::int32_t saved_ = 0;
    std::int64_t last_frame_ = -2;
};
