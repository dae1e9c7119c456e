#include "engine/LogHub.h"

namespace engine {

void LogHub::write(platform::LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (keep_) kept_.push_back(format(level, text));
    for (auto& s : sinks_) s(level, text);
}

void LogHub::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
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
