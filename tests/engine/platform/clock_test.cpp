#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;
using engine::LocalDateTimeText;
using engine::ParseLocalDateTimeText;

// Runs each test in a chosen zone and puts the process zone back afterwards. POSIX zone
// strings need no zone database.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

system_clock::time_point Utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

TEST(ClockText, FormatsTheShortDateAndLongTime) {
    ScopedTimeZone zone("UTC0");
    struct Case {
        system_clock::time_point t;
        const char* text;
    };
    const Case cases[] = {
        {Utc(2026, 12, 3, 16, 5, 9), "12/3/2026 4:05:09 PM"},
        {Utc(2026, 1, 1, 0, 0, 0), "1/1/2026 12:00:00 AM"},    // midnight
        {Utc(2026, 1, 1, 0, 59, 59), "1/1/2026 12:59:59 AM"},
        {Utc(2026, 1, 1, 1, 0, 0), "1/1/2026 1:00:00 AM"},
        {Utc(2026, 6, 15, 11, 59, 59), "6/15/2026 11:59:59 AM"},
        {Utc(2026, 6, 15, 12, 0, 0), "6/15/2026 12:00:00 PM"},  // noon
        {Utc(2026, 6, 15, 12, 30, 1), "6/15/2026 12:30:01 PM"},
        {Utc(2026, 6, 15, 23, 59, 59), "6/15/2026 11:59:59 PM"},
        {Utc(2024, 2, 29, 7, 8, 9), "2/29/2024 7:08:09 AM"},
        {Utc(1969, 12, 31, 23, 59, 59), "12/31/1969 11:59:59 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalDateTimeText(c.t), c.text);
        const auto parsed = ParseLocalDateTimeText(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, c.t);
    }
}

TEST(ClockText, FractionsOfASecondAreCutTowardThePast) {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(LocalDateTimeText(Utc(2026, 3, 1, 10, 0, 0) + milliseconds(999)), "3/1/2026 10:00:00 AM");
    EXPECT_EQ(LocalDateTimeText(Utc(1970, 1, 1, 0, 0, 0) - milliseconds(1)), "12/31/1969 11:59:59 PM");
}

TEST(ClockText, UsesTheLocalZoneBothWays) {
    ScopedTimeZone zone(kNewYork);
    // Winter is five hours behind UTC, summer four.
    EXPECT_EQ(LocalDateTimeText(Utc(2026, 1, 10, 17, 0, 0)), "1/10/2026 12:00:00 PM");
    EXPECT_EQ(LocalDateTimeText(Utc(2026, 7, 10, 16, 0, 0)), "7/10/2026 12:00:00 PM");
    EXPECT_EQ(ParseLocalDateTimeText("1/10/2026 12:00:00 PM"), Utc(2026, 1, 10, 17, 0, 0));
    EXPECT_EQ(ParseLocalDateTimeText("7/10/2026 12:00:00 PM"), Utc(2026, 7, 10, 16, 0, 0));
    // 2:30 AM on the spring-forward day never happens on a clock in this zone.
    EXPECT_EQ(ParseLocalDateTimeText("3/8/2026 2:30:00 AM"), std::nullopt);
    EXPECT_EQ(ParseLocalDateTimeText("3/8/2026 3:30:00 AM"), Utc(2026, 3, 8, 7, 30, 0));
}

TEST(ClockText, RoundTripsEverySecondItWrites) {
    ScopedTimeZone zone(kNewYork);
    // A stride that is not a divisor of a day walks through all hours, both meridians and both
    // daylight-saving offsets. Seconds within an hour of a clock change are left out: the
    // repeated autumn hour has no unique text.
    const auto start = Utc(2025, 1, 1, 0, 0, 0);
    int checked = 0;
    for (auto t = start; t < start + days(730); t += seconds(7919)) {
        const std::time_t tt = system_clock::to_time_t(t);
        const std::time_t around[] = {tt - 3600, tt, tt + 3600};
        std::tm local[3]{};
        for (int i = 0; i < 3; ++i) localtime_r(&around[i], &local[i]);
        if (local[0].tm_isdst != local[1].tm_isdst || local[2].tm_isdst != local[1].tm_isdst) continue;
        const std::string text = LocalDateTimeText(t);
        EXPECT_EQ(ParseLocalDateTimeText(text), t) << text;
        ++checked;
    }
    EXPECT_GT(checked, 2000);
}

TEST(ClockText, ParseRejectsMalformedText) {
    ScopedTimeZone zone("UTC0");
    const char* bad[] = {
        "",
        "garbage",
        "12/3/2026 4:05:09 PM ",   // trailing space
        "12/3/2026 4:05:09 PMx",   // trailing text
        " 12/3/2026 4:05:09 PM",   // leading space
        "12/3/2026  4:05:09 PM",   // double space
        "12/3/2026 4:05:09",       // no meridian
        "12/3/2026 4:05:09 pm",    // lower case
        "12/3/2026 4:05:09 XM",
        "12/3/26 4:05:09 PM",      // two-digit year
        "12/3/20266 4:05:09 PM",   // five-digit year
        "12/3/0000 4:05:09 PM",    // year 0
        "13/3/2026 4:05:09 PM",    // month 13
        "0/3/2026 4:05:09 PM",     // month 0
        "123/3/2026 4:05:09 PM",
        "2/30/2026 4:05:09 PM",    // no 30 February
        "2/29/2026 4:05:09 PM",    // 2026 is not a leap year
        "2/29/1900 4:05:09 PM",    // neither is 1900
        "4/31/2026 4:05:09 PM",
        "12/0/2026 4:05:09 PM",
        "12/3/2026 0:05:09 AM",    // hour 0
        "12/3/2026 13:05:09 PM",   // hour 13
        "12/3/2026 4:60:09 PM",
        "12/3/2026 4:05:60 PM",    // no leap seconds
        "12/3/2026 4:5:09 PM",     // one-digit minutes
        "12/3/2026 4:05:9 PM",     // one-digit seconds
        "12-3-2026 4:05:09 PM",
        "12/3/2026T4:05:09 PM",
        "+1/3/2026 4:05:09 PM",
        "-1/3/2026 4:05:09 PM",
    };
    for (const char* text : bad) EXPECT_EQ(ParseLocalDateTimeText(text), std::nullopt) << '"' << text << '"';
    // An embedded NUL is not the end of the text.
    EXPECT_EQ(ParseLocalDateTimeText(std::string_view("12/3/2026 4:05:09 PM\0", 21)), std::nullopt);
}

TEST(ClockText, ParseAcceptsLeadingZerosInOneOrTwoDigitFields) {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(ParseLocalDateTimeText("02/03/2026 04:05:06 AM"), Utc(2026, 2, 3, 4, 5, 6));
    EXPECT_EQ(ParseLocalDateTimeText("2/29/2000 12:00:00 PM"), Utc(2000, 2, 29, 12, 0, 0));
    EXPECT_EQ(ParseLocalDateTimeText("1/1/2200 1:02:03 AM"), Utc(2200, 1, 1, 1, 2, 3));
}

TEST(ClockText, ParseRejectsTimesTheClockCannotHold) {
    ScopedTimeZone zone("UTC0");
    // Well-formed, but beyond the range of system_clock's ticks: must not wrap around.
    const auto latest = floor<seconds>(system_clock::time_point::max());
    const auto earliest = ceil<seconds>(system_clock::time_point::min());
    for (const char* text : {"12/31/9999 11:59:59 PM", "1/1/0001 12:00:00 AM"}) {
        const auto parsed = ParseLocalDateTimeText(text);
        EXPECT_TRUE(!parsed || (*parsed <= latest && *parsed >= earliest)) << text;
        if (parsed) {
            EXPECT_EQ(LocalDateTimeText(*parsed), text);
        }
    }
    EXPECT_EQ(ParseLocalDateTimeText(LocalDateTimeText(latest)), latest);
    EXPECT_EQ(ParseLocalDateTimeText(LocalDateTimeText(earliest)), earliest);
}

TEST(ClockNow, TestSeamFixesNowUntilCleared) {
    ScopedTimeZone zone("UTC0");
    const auto fixed = Utc(2026, 12, 3, 16, 5, 9);
    engine::Clock::SetNowForTesting(fixed);
    EXPECT_EQ(engine::Clock::Now(), fixed);
    EXPECT_EQ(engine::NowLocalDateTimeText(), "12/3/2026 4:05:09 PM");
    engine::Clock::SetNowForTesting(std::nullopt);
    const auto real = system_clock::now();
    EXPECT_LT(abs(engine::Clock::Now() - real), minutes(1));
}

}  // namespace
