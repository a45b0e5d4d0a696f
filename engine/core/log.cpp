#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
// Off until asked for: the log is for developers, and a player starting the game from a terminal
// should see only what they must act on (the executable prints those lines itself).
bool g_enabled = false;
Log::Sink g_sink;
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    if (!g_enabled) return;
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}

void Log::SetEnabled(bool on) { g_enabled = on; }
bool Log::Enabled() { return g_enabled; }
void Log::SetSink(Sink sink) { g_sink = std::move(sink); }

}  // namespace engine
