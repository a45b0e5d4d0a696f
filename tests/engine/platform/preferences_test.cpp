/*
 * Drives the preference store through its static calls and checks both what it gives back and what
 * lies on disk. The usual path is Open, some Sets, then Restart, which closes the store and reads
 * the file again, so a value that passes has gone through the file. Other tests put damaged, huge
 * or unreadable files in place first, or make a write fail through the rename hook, and then look
 * at the log and the copies set aside. The store, log sink and hook are shared by the whole
 * process, so TearDown resets them all.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "support/unreadable_paths.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;

// A fresh folder per test with the store file inside, and the log captured so expected
// errors are checked rather than printed.
class PreferencesTest : public ::testing::Test {
protected:
    // mkdtemp writes the folder's real name over the X's inside tmpl, which is why dir_ is taken
    // from tmpl only after the call has succeeded.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/preferences.json";
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            // The line arrives as a view, so its text is copied to stay valid after the call.
            lines_.push_back({level, std::string(line)});
        });
        // The log is off by default; these tests read what it says.
        engine::Log::SetEnabled(true);
    }
    // Close comes first because it may still write a pending change: the folder has to exist, and
    // anything logged still goes to this test's sink. The sink holds the fixture's address, so it
    // must be taken out before the fixture is destroyed.
    void TearDown() override {
        Preferences::Close();
        engine::SetBeforeRenameHookForTesting(nullptr);
        engine::Log::SetSink({});
        engine::Log::SetEnabled(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Stands for a new process: the values read afterwards come from the file. Close also writes a
    // change whose earlier write failed, so a test that must see the file without that last write
    // reads it directly instead.
    void Restart() {
        Preferences::Close();
        Preferences::Open(path_);
    }
    // Looks for part anywhere in a line of exactly this level, over everything logged since lines_
    // was last cleared. Tests that loop over cases clear it each round, or an earlier case's error
    // would satisfy a later check.
    bool Logged(engine::LogLevel level, std::string_view part) const {
        for (const auto& [l, text] : lines_)
            if (l == level && text.find(part) != std::string::npos) return true;
        return false;
    }
    // Puts text in the store's place behind its back, so call it only while the store is closed;
    // an open store would not see it and its next change would write over it. The ASSERT leaves
    // only this helper, not the calling test.
    void WriteRaw(const std::string& text) { ASSERT_TRUE(engine::WriteFileAtomic(path_, text)); }

    std::string dir_;
    std::string path_;
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
};

TEST_F(PreferencesTest, EveryTypeSurvivesARestart) {
    Preferences::Open(path_);
    Preferences::SetInt("music", 1);
    Preferences::SetInt("min", std::numeric_limits<int>::min());
    Preferences::SetInt("max", std::numeric_limits<int>::max());
    Preferences::SetFloat("tenth", 0.1f);
    Preferences::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    Preferences::SetFloat("big", -std::numeric_limits<float>::max());
    // JSON has no number for infinity or NaN, so these two show that the store has its own way to
    // write them.
    Preferences::SetFloat("inf", std::numeric_limits<float>::infinity());
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetString("ScreenShot_7.png", "12/3/2026 4:05:09 PM");
    Preferences::SetString("empty", "");
    // Strings are data: quotes, escapes, a NUL, format and path look-alikes come back as given.
    const std::string odd = std::string("\"}{\\n%s ../../etc\0tail", 22) + "\xC3\xA9\xF0\x9F\x8C\xB8";
    // The length of 22 counts the NUL and the four letters after it; without it the string would
    // end at the NUL, after 17 characters.
    Preferences::SetString("odd", odd);
    Preferences::SetString("key with \"quotes\" and \xC3\xA9", "v");

    Restart();
    EXPECT_EQ(Preferences::GetInt("music"), 1);
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("max"), std::numeric_limits<int>::max());
    // Compared exactly, not nearly: the text in the file must carry enough digits to give back the
    // very same float.
    EXPECT_EQ(Preferences::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Preferences::GetFloat("big"), -std::numeric_limits<float>::max());
    EXPECT_EQ(Preferences::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is not equal to itself, so EXPECT_EQ would fail even on a correct value.
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
    EXPECT_EQ(Preferences::GetString("ScreenShot_7.png"), "12/3/2026 4:05:09 PM");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // The default differs from the stored value, so an empty string that was lost or taken for
    // absent would show up as "default".
    EXPECT_EQ(Preferences::GetString("empty", "default"), "");
    EXPECT_EQ(Preferences::GetString("odd"), odd);
    EXPECT_EQ(Preferences::GetString("key with \"quotes\" and \xC3\xA9"), "v");
}

TEST_F(PreferencesTest, EveryChangeReachesTheFileWithoutClose) {
    // Write-through: a process killed right after a Set keeps it, so read the file directly.
    Preferences::Open(path_);
    Preferences::SetInt("welcome", 1);
    Preferences::SetString("CharacterDownload", "true");
    auto onDisk = engine::ParsePreferencesText(engine::ReadFileText(path_).value_or(""));
    // Stops the test here if the text does not parse, since the lines below dereference the
    // optional.
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->at("welcome"), engine::PreferenceValue(1));
    EXPECT_EQ(onDisk->at("CharacterDownload"), engine::PreferenceValue(std::string("true")));

    Preferences::DeleteKey("welcome");
    onDisk = engine::ParsePreferencesText(engine::ReadFileText(path_).value_or(""));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->count("welcome"), 0u);
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllPersist) {
    Preferences::Open(path_);
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::DeleteKey("a");
    // Deleting a key that was never set must leave the rest alone; "b" is still 2 after the
    // restart.
    Preferences::DeleteKey("never-set");
    Restart();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("b"), 2);
    Preferences::DeleteAll();
    Restart();
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, GettersOfAnotherTypeGiveTheDefault) {
    Preferences::Open(path_);
    Preferences::SetInt("i", 5);
    Preferences::SetFloat("f", 2.5f);
    Preferences::SetString("s", "7");
    // Nothing is converted between types: the int 5 is not read as 5.0, nor the string "7" as 7.
    // Each default here differs from what a conversion would give, so one would be noticed.
    EXPECT_EQ(Preferences::GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(Preferences::GetString("i", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("f", -1), -1);
    EXPECT_EQ(Preferences::GetString("f", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("s", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("s", -1.f), -1.f);
    // Without a default argument the getters fall back to 0, 0.0 and the empty string.
    EXPECT_EQ(Preferences::GetInt("absent"), 0);
    EXPECT_EQ(Preferences::GetFloat("absent"), 0.f);
    EXPECT_EQ(Preferences::GetString("absent"), "");
    EXPECT_TRUE(Preferences::HasKey("i"));
    EXPECT_FALSE(Preferences::HasKey("absent"));

    // A Set of another type replaces the value and its type, also after a restart.
    Preferences::SetString("i", "now text");
    Restart();
    EXPECT_EQ(Preferences::GetInt("i", -1), -1);
    EXPECT_EQ(Preferences::GetString("i"), "now text");
}

TEST_F(PreferencesTest, WriteInterruptedBeforeRenameKeepsThePreviousFile) {
    Preferences::Open(path_);
    Preferences::SetInt("ScreenshotNumber", 4);
    const auto before = engine::ReadFileText(path_);
    ASSERT_TRUE(before);

    // A hook that returns false ends the write just before the new file would take the old one's
    // name, as if the process had died there.
    engine::SetBeforeRenameHookForTesting([](const std::string&) { return false; });
    Preferences::SetInt("ScreenshotNumber", 5);
    engine::SetBeforeRenameHookForTesting(nullptr);

    // The failure is reported, the file is untouched, and the value is still current in memory.
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "cannot save"));
    EXPECT_EQ(engine::ReadFileText(path_), before);
    EXPECT_EQ(Preferences::GetInt("ScreenshotNumber"), 5);
    EXPECT_TRUE(Preferences::HasUnsavedChanges());

    // A process that died here reads the previous file back intact.
    {
        // Parses the saved text rather than calling Restart, because Close would write the pending
        // 5 and hide what a dead process leaves behind.
        auto parsed = engine::ParsePreferencesText(*before);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->at("ScreenshotNumber"), engine::PreferenceValue(4));
    }
    // One that lives on retries: Save() (or the next change) writes the pending value.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    // Save has already left nothing pending, so the 5 read after this comes from its write and not
    // from one made by Close.
    Restart();
    EXPECT_EQ(Preferences::GetInt("ScreenshotNumber"), 5);
}

TEST_F(PreferencesTest, SettingTheSameValueAgainRetriesAFailedWrite) {
    Preferences::Open(path_);
    engine::SetBeforeRenameHookForTesting([](const std::string&) { return false; });
    Preferences::SetInt("sound", 1);
    engine::SetBeforeRenameHookForTesting(nullptr);
    // Memory already holds 1, so a Set that skipped equal values without looking at the failed
    // write would leave the file behind.
    Preferences::SetInt("sound", 1);
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    Restart();
    EXPECT_EQ(Preferences::GetInt("sound"), 1);
}

TEST_F(PreferencesTest, CloseWritesAPendingChange) {
    Preferences::Open(path_);
    engine::SetBeforeRenameHookForTesting([](const std::string&) { return false; });
    Preferences::SetInt("music", 1);
    engine::SetBeforeRenameHookForTesting(nullptr);
    // The hook is cleared by now, so the Close inside Restart is the one chance for the value to
    // reach the file. The default of -1 below tells a lost value from a stored one.
    Restart();
    EXPECT_EQ(Preferences::GetInt("music", -1), 1);
}

TEST_F(PreferencesTest, MissingOrEmptyFileStartsEmpty) {
    Preferences::Open(path_);
    EXPECT_TRUE(Preferences::IsOpen());
    EXPECT_FALSE(Preferences::HasKey("music"));
    EXPECT_FALSE(engine::FileExists(path_));  // opening alone writes nothing

    Preferences::Close();
    WriteRaw("");
    Preferences::Open(path_);
    EXPECT_FALSE(Preferences::HasKey("music"));
    // An empty file counts as an empty store, not as a damaged one, so no copy is set aside.
    EXPECT_FALSE(engine::FileExists(path_ + ".unreadable"));
    // Zero is also what GetInt gives for an absent key, so the check after the restart asks HasKey
    // instead.
    Preferences::SetInt("music", 0);
    Restart();
    EXPECT_TRUE(Preferences::HasKey("music"));
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // One fault spoils the whole file, be it in the syntax, the version or a single entry. Some
    // values are well-formed JSON but do not fit their type: 4294967296 is 2^32 and would wrap to
    // 0 in 32 bits, and 1e300 is far above the largest float, about 3.4e38.
    const std::vector<std::string> damaged = {
        "{\"version\":1,\"entries\":{\"music\":{\"type\":\"int\",\"value\":1}",  // cut short
        "not json at all",
        "[1,2,3]",
        "{\"entries\":{}}",                                                         // no version
        "{\"version\":2,\"entries\":{}}",                                           // unknown version
        "{\"version\":1,\"entries\":[]}",
        "{\"version\":1,\"entries\":{\"a\":{\"type\":\"int\",\"value\":1.5}}}",
        "{\"version\":1,\"entries\":{\"a\":{\"type\":\"int\",\"value\":4294967296}}}",
        "{\"version\":1,\"entries\":{\"a\":{\"type\":\"float\",\"value\":1e300}}}",
        "{\"version\":1,\"entries\":{\"a\":{\"type\":\"float\",\"value\":\"1.5\"}}}",
        "{\"version\":1,\"entries\":{\"a\":{\"type\":\"string\",\"value\":3}}}",
        "{\"version\":1,\"entries\":{\"a\":{\"type\":\"bool\",\"value\":true}}}",
        "{\"version\":1,\"entries\":{\"a\":{\"value\":1}}}",
        std::string("{\"version\":1,\"entries\":{\"a\":{\"type\":\"string\",\"value\":\"\xFF\"}}}"),
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        lines_.clear();
        std::error_code ec;
        // The last round's copy has to go, because a taken name makes the store use another one
        // and the comparison below would read the old bytes.
        fs::remove(path_ + ".unreadable", ec);
        WriteRaw(text);
        Preferences::Open(path_);
        // The first text holds a complete "music" entry before it breaks off, so this also shows
        // that nothing is loaded from the readable part.
        EXPECT_FALSE(Preferences::HasKey("music"));
        EXPECT_FALSE(Preferences::HasKey("a"));
        EXPECT_TRUE(Logged(engine::LogLevel::Error, "damaged"));
        // The damaged bytes are kept for inspection, and the next change writes a fresh file.
        EXPECT_EQ(engine::ReadFileText(path_ + ".unreadable"), text);
        EXPECT_FALSE(engine::FileExists(path_));
        Preferences::SetInt("music", 1);
        Restart();
        EXPECT_EQ(Preferences::GetInt("music"), 1);
        Preferences::Close();
    }
}

// Whatever stands in the store's place and cannot be read is moved aside, for every user.
TEST_F(PreferencesTest, UnreadableFileIsMovedAside) {
    for (const auto& c : tresselle::testing::UnreadableCases()) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        std::error_code ec;
        // remove_all rather than remove, so that a folder with contents would be cleared away too.
        fs::remove_all(path_ + ".unreadable", ec);
        ASSERT_TRUE(tresselle::testing::MakeUnreadable(path_, c.kind));
        Preferences::Open(path_);
        EXPECT_TRUE(Logged(engine::LogLevel::Error, "cannot read")) << c.name;
        EXPECT_TRUE(Logged(engine::LogLevel::Error, c.reported)) << c.name;
        // symlink_status looks at the entry itself and does not follow a link, so even a link that
        // leads nowhere counts as present here and as still in place below.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path_ + ".unreadable")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path_)));
        // The store works and its first change makes a new file.
        Preferences::SetInt("music", 1);
        EXPECT_TRUE(engine::FileExists(path_));
        Restart();
        EXPECT_EQ(Preferences::GetInt("music"), 1);
        Preferences::Close();
    }
}

// A store far larger than any the game writes (a sparse 64 GB file) is refused from its size,
// before a byte is read, and set aside; a second damaged store later keeps the first copy.
TEST_F(PreferencesTest, HugeStoreIsSetAsideUnreadAndEveryCopyIsKept) {
    ASSERT_TRUE(tresselle::testing::MakeSparseFile(path_, tresselle::testing::k64GB));
    Preferences::Open(path_);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "it is 64 GB, more than the 32 MB"));
    // 64 shifted left by 30 is 68,719,476,736 bytes: the set-aside file still has its full size.
    EXPECT_EQ(fs::file_size(path_ + ".unreadable"), 64ULL << 30);
    Preferences::SetInt("music", 1);
    // Closed before the raw write so that the next Open reads the new text from disk.
    Preferences::Close();
    WriteRaw("{ not json");
    Preferences::Open(path_);
    EXPECT_FALSE(Preferences::HasKey("music"));
    // The first copy keeps its name and size, and the second damaged file goes to the next free
    // name, ending in ".2".
    EXPECT_EQ(fs::file_size(path_ + ".unreadable"), 64ULL << 30);
    EXPECT_EQ(engine::ReadFileText(path_ + ".unreadable.2"), "{ not json");
    Preferences::Close();
}

TEST_F(PreferencesTest, InvalidUtf8IsRefusedAndNothingElseIsLost) {
    Preferences::Open(path_);
    Preferences::SetInt("music", 1);
    const char* invalid[] = {
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xC3",              // cut short
        "a\xE2\x82",         // cut short after a prefix
        "\x80",              // a stray continuation byte
        "\xF8\x88\x80\x80\x80",
    };
    for (const char* bad : invalid) {
        SCOPED_TRACE(bad);
        lines_.clear();
        Preferences::SetString("bad value", bad);
        EXPECT_TRUE(Logged(engine::LogLevel::Error, "not valid UTF-8"));
        EXPECT_FALSE(Preferences::HasKey("bad value"));
        // The same bytes are tried as a key, which must be refused just as a value is.
        Preferences::SetInt(bad, 1);
        EXPECT_FALSE(Preferences::HasKey(bad));
    }
    // The edges of the valid range are stored.
    Preferences::SetString("edges", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF");
    // The refused strings leave nothing waiting to be written, so they do not hold up later saves;
    // "music", set before them, is still there after the restart.
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    Restart();
    EXPECT_EQ(Preferences::GetInt("music"), 1);
    EXPECT_EQ(Preferences::GetString("edges"), "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF");
}

TEST_F(PreferencesTest, WithoutOpenTheStoreLivesInMemory) {
    Preferences::SetInt("music", 1);
    EXPECT_EQ(Preferences::GetInt("music"), 1);
    // With no file open there is nothing the values could be behind, so they do not count as
    // unsaved.
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    EXPECT_TRUE(fs::is_empty(dir_));
    // Opening a file replaces the in-memory values with the file's.
    Preferences::Open(path_);
    EXPECT_FALSE(Preferences::HasKey("music"));
}

TEST_F(PreferencesTest, WriteFailureIsLoggedAndKeptInMemory) {
    const std::string missing = dir_ + "/no-such-folder/preferences.json";
    // The store does not create the missing folder, so each write fails. Open itself gives no sign
    // of it here; the Set shows it through the log and HasUnsavedChanges, and Save by returning
    // false.
    Preferences::Open(missing);
    Preferences::SetInt("sound", 1);
    EXPECT_EQ(Preferences::GetInt("sound"), 1);
    EXPECT_TRUE(Preferences::HasUnsavedChanges());
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "cannot save"));
}

TEST(PreferencesFormat, ParseOfFormatGivesTheSameValues) {
    // Covers an empty key and control characters, which JSON allows in a string only when escaped.
    const engine::PreferenceMap values = {
        {"music", 0},
        {"volume", 0.75f},
        {"neg", -3.25e-20f},
        {"ScreenShot_0.png", std::string("1/1/2026 12:00:00 AM")},
        {"", std::string("empty key")},
        {"ctl", std::string("\x01\x1f\x7f", 3)},
    };
    const auto text = engine::FormatPreferencesText(values);
    ASSERT_TRUE(text);
    const auto parsed = engine::ParsePreferencesText(*text);
    ASSERT_TRUE(parsed);
    // Compares the whole maps, so an entry lost or added on the way fails as well as a changed
    // value.
    EXPECT_EQ(*parsed, values);
}

TEST(PreferencesFormat, AcceptsHandWrittenFiles) {
    // Whole-number floats and unknown extra members are fine; so are unsigned small ints.
    const auto parsed = engine::ParsePreferencesText(
        R"({"version":1,"note":"x","entries":{"f":{"type":"float","value":2},)"
        R"("i":{"type":"int","value":2147483647,"extra":true},"n":{"type":"int","value":-2147483648}}})");
    ASSERT_TRUE(parsed);
    // The entry's declared type decides, not how the number is written: a bare 2 becomes the float
    // 2, while 1.5 under "int" is refused as damage.
    EXPECT_EQ(parsed->at("f"), engine::PreferenceValue(2.f));
    EXPECT_EQ(parsed->at("i"), engine::PreferenceValue(2147483647));
    // Taken from numeric_limits because -2147483648 in C++ is a minus applied to 2147483648, which
    // does not fit an int.
    EXPECT_EQ(parsed->at("n"), engine::PreferenceValue(std::numeric_limits<int>::min()));
}

}  // namespace
