#pragma once
// Wall-clock time and its text form. The text is the general short-date, long-time form of
// the en-US culture, "M/d/yyyy h:mm:ss AM" or "... PM" (for example "12/3/2026 4:05:09 PM"),
// in the local time zone (TZ, read through localtime_r and mktime). Photo time stamps are
// stored in this form, so the writer and the parser must stay exact mirrors of each other.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The current time, or the fixed time a test has set.
    static TimePoint Now();
    // Test seam: a set value is returned by Now() until cleared with std::nullopt.
    static void SetNowForTesting(std::optional<TimePoint> now);
};

// The local date and time of `t`, to the whole second (fractions are cut toward the past).
// Years are written with at least four digits; only years 1 to 9999 read back. Empty when
// the time lies beyond what the C library can convert.
std::string LocalDateTimeText(std::chrono::system_clock::time_point t);
std::string NowLocalDateTimeText();

// The reverse of LocalDateTimeText. Strict: month 1-12, day valid for its month, year of four
// digits, hour 1-12, minutes and seconds of two digits each, single spaces, "AM" or "PM", and
// nothing after. A local time that does not exist (skipped by a daylight-saving change) is
// rejected; one that occurs twice takes whichever offset mktime chooses. So is a time outside
// the range of system_clock (with nanosecond ticks, roughly the years 1678 to 2261).
std::optional<std::chrono::system_clock::time_point> ParseLocalDateTimeText(std::string_view text);

// Seconds of CPU the calling thread has used, where the system keeps the count; otherwise a
// steady clock's seconds. For measuring work without counting time spent waiting for the CPU.
double ThreadCpuSeconds();

}  // namespace engine
