/*
 * Formats log lines and passes them on under one mutex, which guards the sinks, the kept lines and
 * the start-up backlog. The hub starts out holding; the first add_sink or keep_lines(true) empties
 * the backlog and ends that state for good.
 */
#include "engine/LogHub.h"

namespace engine {

// The caller must hold the mutex. After 300 early lines it delivers 256 and then one warning that
// 44 were dropped.
template <typename Deliver>
void LogHub::release_held(Deliver deliver) {
    for (const auto& h : held_) deliver(h.level, h.text);
    if (dropped_ > 0)
        deliver(platform::LogLevel::Warning, std::to_string(dropped_) + " more start-up log lines were dropped");
    held_.clear();
    held_.shrink_to_fit();
    dropped_ = 0;
    holding_ = false;
}

// Sinks run with the mutex held, which keeps lines in order, but a sink must not call back into
// the hub: the mutex is not recursive.
void LogHub::write(platform::LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (holding_) {
        if (held_.size() < held_limit) held_.push_back({level, std::string(text)});
        else ++dropped_;
        return;
    }
    if (keep_) kept_.push_back(format(level, text));
    for (auto& [id, s] : sinks_) s(level, text);
}

std::size_t LogHub::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    // Release and registration share one lock, so no new line can overtake the backlog.
    if (holding_) release_held([&](platform::LogLevel level, std::string_view text) { sink(level, text); });
    sinks_.emplace_back(next_sink_, std::move(sink));
    return next_sink_++;
}

void LogHub::remove_sink(std::size_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void LogHub::keep_lines(bool on) {
    std::lock_guard lock(mutex_);
    keep_ = on;
    if (on && holding_)
        release_held([&](platform::LogLevel level, std::string_view text) { kept_.push_back(format(level, text)); });
}

std::string LogHub::format(platform::LogLevel level, std::string_view text) {
    std::string line = level == platform::LogLevel::Info ? "I: " : "W: ";
    // One line each: a message never breaks the line structure of the log.
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    return line;
}

LogHub::Sink LogHub::stream_sink(std::ostream& out) {
    return [&out](platform::LogLevel level, std::string_view text) { out << format(level, text) << '\n' << std::flush; };
}

std::vector<std::string> LogHub::lines() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

}  // namespace engine
