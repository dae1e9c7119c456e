#pragma once
// The platform log: information and warning levels. The app's messages are fixed texts.
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning };

class Log {
public:
    virtual ~Log() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
};

}  // namespace platform
