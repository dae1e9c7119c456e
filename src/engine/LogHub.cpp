#include "engine/LogHub.h"

namespace engine {

void LogHub::write(platform::LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (holding_) {
        if (held_.size() < held_limit) held_.push_back({level, std::string(text)});
        else ++dropped_;
        return;
    }
    if (keep_) kept_.push_back(format(level, text));
    for (auto& s : sinks_) s(level, text);
}

void LogHub::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    for (const auto& h : held_) sink(h.level, h.text);
    if (dropped_ > 0)
        sink(platform::LogLevel::Warning, std::to_string(dropped_) + " more start-up log lines were dropped");
    sinks_.push_back(std::move(sink));
    holding_ = false;
}

void LogHub::keep_lines(bool on) {
    std::lock_guard lock(mutex_);
    if (on && !memory_has_held_) {
        memory_has_held_ = true;
        for (const auto& h : held_) kept_.push_back(format(h.level, h.text));
        if (dropped_ > 0)
            kept_.push_back(format(platform::LogLevel::Warning,
                                   std::to_string(dropped_) + " more start-up log lines were dropped"));
    }
    keep_ = on;
    if (on) holding_ = false;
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
