#pragma once
// The engine's log: info, warning and error lines, switchable as a whole, with a capture hook
// so tests can read exactly what was written. Lines go to stderr when no hook swallows them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // When off (the default), nothing is written and the capture hook sees nothing either.
    static void SetEnabled(bool on);
    static bool Enabled();

    // Replaces the default stderr output; pass an empty function to restore it.
    static void SetSink(Sink sink);
};

}  // namespace engine
