/*
 * Supplies the current time, which tests can pin, converts times to and from local 12-hour text,
 * and measures the thread's processor time. Parsing first reads the text strictly, then checks the
 * field ranges, and finally lets the C library apply the time zone and verifies that it changed
 * nothing.
 */
#include "engine/platform/clock.h"

#include <ctime>

#include <fmt/format.h>

namespace engine {
namespace {

// Empty means the real clock is used; a value here is returned by every Now() until it is replaced
// or cleared.
std::optional<Clock::TimePoint>& FixedNow() {
    static std::optional<Clock::TimePoint> now;
    return now;
}

// Reads between minDigits and maxDigits decimal digits at `pos`.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits) {
    // Stops at maxDigits even if more digits follow, so "123/" read with a limit of 2 gives 12 and
    // the caller's separator check then fails. The callers ask for at most 4 digits, so value
    // cannot overflow.
    size_t start = pos;
    int value = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos - start < minDigits) return std::nullopt;
    return value;
}

bool Expect(std::string_view text, size_t& pos, std::string_view what) {
    // On a mismatch pos stays put, which lets the parser try "AM" after "PM" has failed. At the
    // end of the text the slice is empty and simply does not match.
    if (text.substr(pos, what.size()) != what) return false;
    pos += what.size();
    return true;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must already be in 1..12, as it indexes the table directly.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

Clock::TimePoint Clock::Now() {
    if (const auto& fixed = FixedNow()) return *fixed;
    return std::chrono::system_clock::now();
}

void Clock::SetNowForTesting(std::optional<TimePoint> now) { FixedNow() = now; }

std::string LocalDateTimeText(std::chrono::system_clock::time_point t) {
    // system_clock counts from the Unix epoch; floor so that times before it round to the past.
    const auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
    const std::time_t tt = static_cast<std::time_t>(secs);
    std::tm local{};
    // localtime_r fails when the year does not fit its field; the caller then gets an empty
    // string.
    if (::localtime_r(&tt, &local) == nullptr) return {};
    int hour12 = local.tm_hour % 12;
    if (hour12 == 0) hour12 = 12;  // midnight is 12 AM, noon 12 PM
    // Month, day and hour are not padded, but minutes and seconds are, as in 3/7/2024 1:05:09 PM.
    // The year is widened before 1900 is added so that the sum cannot overflow an int.
    return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", local.tm_mon + 1, local.tm_mday,
                       static_cast<long long>(local.tm_year) + 1900, hour12, local.tm_min, local.tm_sec,
                       local.tm_hour < 12 ? "AM" : "PM");
}

std::string NowLocalDateTimeText() { return LocalDateTimeText(Clock::Now()); }

std::optional<std::chrono::system_clock::time_point> ParseLocalDateTimeText(std::string_view text) {
    size_t pos = 0;
    const auto month = ReadNumber(text, pos, 1, 2);
    if (!month || !Expect(text, pos, "/")) return std::nullopt;
    const auto day = ReadNumber(text, pos, 1, 2);
    if (!day || !Expect(text, pos, "/")) return std::nullopt;
    // Exactly four digits, so a short form such as 24 is refused rather than taken as the year 24.
    const auto year = ReadNumber(text, pos, 4, 4);
    if (!year || !Expect(text, pos, " ")) return std::nullopt;
    const auto hour = ReadNumber(text, pos, 1, 2);
    if (!hour || !Expect(text, pos, ":")) return std::nullopt;
    const auto minute = ReadNumber(text, pos, 2, 2);
    if (!minute || !Expect(text, pos, ":")) return std::nullopt;
    const auto second = ReadNumber(text, pos, 2, 2);
    if (!second || !Expect(text, pos, " ")) return std::nullopt;
    bool pm = false;
    if (Expect(text, pos, "PM"))
        pm = true;
    else if (!Expect(text, pos, "AM"))
        return std::nullopt;
    // Anything after the AM or PM marker makes the whole text invalid.
    if (pos != text.size()) return std::nullopt;

    // The month tests must stand before DaysInMonth: short-circuiting keeps a bad month from
    // reading outside its table.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour < 1 ||
        *hour > 12 || *minute > 59 || *second > 59)
        return std::nullopt;

    std::tm local{};
    local.tm_year = *year - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
    // and 1 PM gives 13.
    local.tm_hour = *hour % 12 + (pm ? 12 : 0);
    local.tm_min = *minute;
    local.tm_sec = *second;
    local.tm_isdst = -1;  // let the zone rules decide whether daylight saving applies
    // Copied beforehand because mktime rewrites its argument in place.
    const std::tm wanted = local;
    const std::time_t tt = ::mktime(&local);
    // mktime normalises a time skipped by a clock change into a different one, and returns -1
    // both for errors and for one valid second; comparing the fields catches both cases.
    if (local.tm_year != wanted.tm_year || local.tm_mon != wanted.tm_mon || local.tm_mday != wanted.tm_mday ||
        local.tm_hour != wanted.tm_hour || local.tm_min != wanted.tm_min || local.tm_sec != wanted.tm_sec)
        return std::nullopt;
    // The clock's ticks cover a few centuries only; a year beyond them must not wrap around.
    using std::chrono::system_clock;
    // Both limits are rounded inwards to whole seconds, so a value that passes still fits after
    // conversion to the clock's finer ticks.
    const auto latest = std::chrono::floor<std::chrono::seconds>(system_clock::time_point::max().time_since_epoch());
    const auto earliest = std::chrono::ceil<std::chrono::seconds>(system_clock::time_point::min().time_since_epoch());
    if (tt > latest.count() || tt < earliest.count()) return std::nullopt;
    return system_clock::time_point(std::chrono::seconds(tt));
}

double ThreadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
#endif
    // Used when there is no thread clock or reading it fails. This is elapsed time, so it also
    // counts waiting, and its starting point is arbitrary: only differences between readings mean
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
