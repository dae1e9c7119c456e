#pragma once
// The platform log: every line goes to each sink (standard output with a level prefix,
// standard error, a file, memory for tests). Safe from any thread.
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace engine {

class LogHub final : public platform::Log {
public:
    using Sink = std::function<void(platform::LogLevel, std::string_view)>;

    void write(platform::LogLevel level, std::string_view text) override;
    // Returns an id for remove_sink.
    std::size_t add_sink(Sink sink);
    void remove_sink(std::size_t id);

    // "I: text" / "W: text", one line each.
    static std::string format(platform::LogLevel level, std::string_view text);
    static Sink stream_sink(std::ostream& out);

    // Keeps every line in memory, formatted as above.
    void keep_lines(bool on) { keep_ = on; }
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::size_t, Sink>> sinks_;
    std::size_t next_sink_ = 0;
    bool keep_ = false;
    std::vector<std::string> kept_;
};

}  // namespace engine
