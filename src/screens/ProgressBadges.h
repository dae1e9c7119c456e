#pragma once
// The badges of one list: on every row of the list that is an item of study (`ProgressItem`),
// how far the student has come ("12/14 · më i miri", "Faqja 4 nga 6", "Lexuar"), and for each
// of the list's subject panels how many of its lessons are read ("1 nga 2 mësime të lexuara").
// The whole list is read from the progress store in one read, once at the start and again
// only when the store has changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Progress.h"

class ProgressItem;

class ProgressBadges : public platform::Component {
public:
    // The subject panels whose lessons are summed up, and the text label of each summary.
    std::vector<platform::SceneObject*> Panels;
    std::vector<platform::SceneObject*> Summaries;

    void Refresh();
    void frame() override;

    // A row's badge: the best score, else the page reached, else nothing.
    static std::string badge_text(const platform::Progress* p);
    static std::string summary_text(int read, int lessons);

    static void describe(platform::Describe<ProgressBadges>& d);

private:
    struct Row {
        const platform::SceneObject* row;
        ProgressItem* item;
        int panel;  // the index in Panels of the panel holding it, or -1
    };
    // The list's items, by name: found once, as the list's rows do not change while it shows.
    void find_rows();

    std::optional<std::uint64_t> seen_;
    std::vector<Row> rows_;
    bool found_ = false;
};
