/*
 * Times a study item against a deadline kept in the progress store as wall-clock seconds.
 * deadline_ is the local copy, with 0 meaning that no clock runs. Start takes up or writes the
 * stored deadline; frame reloads it when the item changes or frames were skipped, then writes the
 * countdown. The clock finishes through time_up, Leave or the appearance of Ended, and all three
 * go through end, which clears both the store and the copy.
 */
#include "screens/MockExam.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoTest.h"
#include "screens/StudyProgress.h"

std::string MockExam::countdown_text(double seconds_left) {
    // Rounding up keeps 0:00:00 for when the time is over: 0.2 seconds shows as 1, and 8998.4
    // becomes 8999, written 2:29:59.
    const auto left = seconds_left > 0 ? static_cast<long long>(std::ceil(seconds_left)) : 0LL;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Koha e mbetur %lld:%02lld:%02lld", left / 3600, left / 60 % 60, left % 60);
    return buf;
}

std::string MockExam::result_text(std::int32_t right, std::int32_t total) {
    return std::to_string(right) + " përgjigje të sakta nga " + std::to_string(total);
}

std::string MockExam::item() const {
    const auto* progress = object().get<StudyProgress>();
    return progress ? progress->item() : std::string();
}

// Without a clock service the time is 0, so a positive deadline does not run out.
double MockExam::now() const { return services().clock ? services().clock->wall_time() : 0.0; }

void MockExam::set_label(platform::SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* label = o->find_in_children<platform::TextLabel>()) label->set_text(text);
}

void MockExam::show_running(bool running) {
    if (Countdown) Countdown->set_active(running);
    if (Offer) Offer->set_active(!running);
    // Forgetting the last text makes the next running frame write the label even if the countdown
    // reads the same.
    shown_.clear();
}

std::int32_t MockExam::minutes_for(const std::vector<std::string>& times, const std::string& item, std::int32_t minutes) {
    for (const std::string& t : times) {
        // Splitting at the last '=' lets an item's name contain one: "a=b=90" gives the item "a=b"
        // 90 minutes.
        const std::size_t eq = t.rfind('=');
        if (eq == std::string::npos || t.compare(0, eq, item) != 0 || eq != item.size()) continue;
        // The number must fill the rest of the entry, so "90min" and "0" are refused; the search
        // then goes on, and a later entry for the same item can still apply.
        std::int32_t m = 0;
        const char* first = t.data() + eq + 1;
        const char* last = t.data() + t.size();
        // A time that is not a whole number of minutes, or none, leaves the item to the default.
        if (auto [end, ec] = std::from_chars(first, last, m); ec == std::errc() && end == last && m > 0) return m;
    }
    return minutes > 0 ? minutes : default_minutes;
}

void MockExam::Start() {
    const std::string it = item();
    if (it.empty()) return (void)not_set("Start", "the item (StudyProgress.Open)");
    platform::ProgressStore* store = services().progress;
    if (!store) return;
    // A test taken page by page, in order, has no exam to time.
    if (const auto* test = object().get<PhotoTest>(); test && test->isShqip) return;
    const double wall = now();
    const auto p = store->find(it);
    // A deadline still ahead is kept, so pressing Start again gains no time; one that has passed,
    // or the 0 left by end, is replaced.
    if (p && p->deadline > wall) {
        deadline_ = p->deadline;
    } else {
        const std::int32_t minutes = minutes_for(Times, it, Minutes);
        // Wall time 1000.7 with 150 minutes gives 1000 + 9000 = 10000. The product is taken in 64
        // bits, so a large minute count cannot overflow.
        deadline_ = static_cast<std::int64_t>(std::floor(wall)) + std::int64_t{minutes} * 60;
        store->set_deadline(it, deadline_);
    }
    // Recorded here so that the next frame does not take the item for a new one and reload it.
    item_ = it;
    if (TimeUp) TimeUp->set_active(false);
    ended_ = false;
    show_running(true);
}

void MockExam::end() {
    // item_ stays set after this, so frame sees no change of item and the stored 0 is not read
    // back at once.
    if (platform::ProgressStore* store = services().progress; store && !item_.empty()) store->set_deadline(item_, 0);
    deadline_ = 0;
    show_running(false);
}

void MockExam::Leave() {
    // Leave may come before any frame has noted the item; without a name the stored deadline would
    // stay.
    if (item_.empty()) item_ = item();
    end();
}

void MockExam::time_up() {
    if (TimeUp) TimeUp->set_active(true);
    std::string result;
    // A drawn test under way keeps what it has so far, as its own end would.
    if (const auto* test = object().get<PhotoTest>(); test && !test->isShqip && !test->test2.empty()) {
        const auto total = static_cast<std::int32_t>(test->test2.size());
        if (platform::ProgressStore* store = services().progress) store->record_score(item_, test->rightAns, total);
        result = result_text(test->rightAns, total);
    }
    // Written even when empty, so that a run without a score does not show an earlier one's.
    set_label(Result, result);
    // Comes last: it sets deadline_ to 0, so later frames return early and the score is recorded
    // once per deadline.
    end();
}

void MockExam::frame() {
    // A frame missed means the screen was away: it comes back to whatever clock its item has.
    const std::int64_t frame = services().clock ? services().clock->frame_count() : last_frame_ + 1;
    // last_frame_ starts at -2, so a first frame counted from 0 differs from -1 and loads the
    // item's clock.
    const bool back = frame != last_frame_ + 1;
    last_frame_ = frame;
    if (back || item() != item_) {
        item_ = item();
        const auto p = services().progress && !item_.empty() ? services().progress->find(item_) : std::nullopt;
        deadline_ = p ? p->deadline : 0;
        if (TimeUp) TimeUp->set_active(false);
        // An end screen already showing at this point is noted as old; only its change from hidden
        // to shown ends the clock below.
        ended_ = Ended && Ended->active_self();
        // A stored deadline that has already passed still counts as running here, so the time-up
        // card appears later in this same call.
        show_running(deadline_ > 0);
    }
    if (deadline_ == 0) return;
    const bool ended = Ended && Ended->active_self();
    // Tested before the time left, so a run that ends in the same frame as its deadline goes
    // through end and not time_up.
    if (ended && !ended_) return end();
    ended_ = ended;
    const double left = static_cast<double>(deadline_) - now();
    if (left <= 0) return time_up();
    std::string text = countdown_text(left);
    // The text changes about once a second, so most frames leave the label alone.
    if (text != shown_) {
        set_label(Countdown, text);
        shown_ = std::move(text);
    }
}

void MockExam::describe(platform::Describe<MockExam>& d) {
    d.name("MockExam")
        .field<&MockExam::Countdown>("Countdown")
        .field<&MockExam::Offer>("Offer")
        .field<&MockExam::TimeUp>("TimeUp")
        .field<&MockExam::Result>("Result")
        .field<&MockExam::Ended>("Ended")
        .field<&MockExam::Times>("Times")
        .field<&MockExam::Minutes>("Minutes")
        .op<&MockExam::Start>("Start")
        .op<&MockExam::Leave>("Leave");
}
