/*
 * Runs FileHandler against real files in a temporary data directory and checks three things after
 * each kind of call: the return value, the bytes on disk and the captured log. A record saved
 * under an id lands in a file of that name inside a directory of that name, so id 0 is found at
 * 0/0. Expected bytes are built with the NRBF writer directly, which ties the tests to the file
 * format and not only to a round trip. Damaged, oversized, unreadable and badly named files are
 * then fed in to show what is refused, what is moved aside and what stays untouched.
 */
#include "game/core/file_handler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <functional>

#include <filesystem>
#include <fstream>

#include "engine/platform/nrbf.h"
#include "record_samples.h"
#include "support/unreadable_paths.h"
#include "temp_data_dir.h"

namespace tresselle {
namespace {

namespace fs = std::filesystem;

class FileHandlerTest : public testing::TempDataDirTest {
protected:
    // The rename hook is installed through a free function and so outlives the fixture object.
    // Clearing it here covers a test that an ASSERT ends early; otherwise later tests in the
    // process would find their writes failing too.
    void TearDown() override {
        engine::SetBeforeRenameHookForTesting(nullptr);
        TempDataDirTest::TearDown();
    }
    // A read that yields nothing becomes empty bytes, the same as an empty file. Comparing with
    // non-empty expected bytes therefore also proves that the file could be read.
    engine::Bytes FileBytes(const std::string& relative) const {
        return engine::ReadFileBytes(D() + "/" + relative).value_or(engine::Bytes{});
    }
    // Plants bytes without going through FileHandler, so a test can put content there that its
    // save calls would not produce. A failed ASSERT ends only this helper; the calling test
    // records the failure and runs on.
    void WriteRaw(const std::string& relative, const engine::Bytes& bytes) const {
        ASSERT_TRUE(engine::WriteFileAtomic(D() + "/" + relative, bytes));
    }
};

TEST_F(FileHandlerTest, SavingCharacterZeroMakesDirectoryAndFileThenReplacesTheFile) {
    CharacterData first = testing::SampleCharacter(3);
    ASSERT_TRUE(FileHandler::SaveData("0", first));
    EXPECT_TRUE(fs::is_directory(D() + "/0"));
    ASSERT_TRUE(fs::is_regular_file(D() + "/0/0"));
    // The whole file is one NRBF string stream holding the record's JSON text, with nothing before
    // or after it.
    EXPECT_EQ(FileBytes("0/0"), engine::nrbf::WriteString(ToJsonText(first)));
    EXPECT_TRUE(Logged("Data path: " + D() + "/0"));

    // Something else in the directory shows that the directory itself is left alone.
    WriteRaw("0/keep", {1, 2, 3});
    // Both the strand count and the hat id differ from the first record, so a file left unchanged
    // could not pass the comparison below.
    CharacterData second = testing::SampleCharacter(1);
    second.hatID = 11;
    ASSERT_TRUE(FileHandler::SaveData("0", second));
    EXPECT_EQ(FileBytes("0/0"), engine::nrbf::WriteString(ToJsonText(second)));
    EXPECT_TRUE(fs::exists(D() + "/0/keep"));
    std::optional<CharacterData> back = FileHandler::LoadData<CharacterData>("0");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, second);
    // No temporary files are left beside the save.
    int entries = 0;
    // Two entries are expected, the save named 0 and the planted keep file. A leftover temporary
    // would make it three.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(D() + "/0")) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST_F(FileHandlerTest, FullRecordAndEmptyHairListRoundTripThroughTheFile) {
    // Zero strands must come back as an empty list with the rest of the record intact. The second
    // pass saves under the same id, so it also replaces a shorter file with a longer one.
    for (int strands : {0, 120}) {
        CharacterData c = testing::SampleCharacter(strands);
        ASSERT_TRUE(FileHandler::SaveData("3", c));
        std::optional<CharacterData> back = FileHandler::LoadData<CharacterData>("3");
        ASSERT_TRUE(back) << strands;
        EXPECT_EQ(*back, c);
    }
}

TEST_F(FileHandlerTest, DirectoryWithoutFileIsSavedButLoadsNothing) {
    EXPECT_FALSE(FileHandler::IsSaved("5"));
    EXPECT_FALSE(FileHandler::LoadData<CharacterData>("5"));
    ASSERT_TRUE(fs::create_directory(D() + "/5"));
    // IsSaved answers for the directory and not for the file in it, so true is no promise that
    // LoadData returns a record.
    EXPECT_TRUE(FileHandler::IsSaved("5"));
    EXPECT_FALSE(FileHandler::LoadData<CharacterData>("5"));
    // A missing save is an ordinary outcome for a new character and must not show up as an error.
    EXPECT_FALSE(LoggedError());

    // Saving no record makes only the directory.
    EXPECT_TRUE(FileHandler::SaveData("6", nullptr));
    EXPECT_TRUE(FileHandler::IsSaved("6"));
    EXPECT_FALSE(fs::exists(D() + "/6/6"));
    // A typed null pointer has to behave like the bare nullptr above: the directory is made, no
    // file is written, and the call still succeeds.
    const CharacterData* none = nullptr;
    EXPECT_TRUE(FileHandler::SaveData("7", none));
    EXPECT_FALSE(fs::exists(D() + "/7/7"));
}

// A look that cannot be read as one is set aside before the next save of that character could
// replace it, each damaged version beside the ones before it.
TEST_F(FileHandlerTest, UnreadableSaveFileLoadsNothingIsLoggedAndSetAside) {
    engine::nrbf::ClassRecord foreignRecord;
    foreignRecord.className = "Other";
    foreignRecord.libraryName = "L";
    const engine::Bytes good = engine::nrbf::WriteString(ToJsonText(testing::SampleCharacter(3)));
    // Cutting the stream in half leaves its length prefix promising more text than follows.
    engine::Bytes truncated = good;
    truncated.resize(good.size() / 2);
    engine::Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x80;  // a byte of the text that is no longer UTF-8 or JSON
    // Index 24 follows 17 bytes of stream header, one record type byte, four object id bytes and a
    // two-byte length prefix. The prefix is two bytes long for texts of 128 to 16383 bytes, so a
    // sample outside that range would move the brace. The flip turns 0x7B into 0x7F, which cannot
    // open a JSON value.
    flipped[24] ^= 0x04;               // and the text's opening brace
    // The cases fail at successive layers: bytes that are no NRBF stream, a string holding
    // incomplete JSON, complete JSON with a value of the wrong type, and a stream whose root is a
    // class instead of a string. The last two are a real save, cut short and altered.
    const engine::Bytes cases[] = {
        {0xDE, 0xAD, 0xBE, 0xEF},
        engine::nrbf::WriteString("{\"hatID\":"),
        engine::nrbf::WriteString("{\"hatID\":\"x\"}"),
        engine::nrbf::WriteClass(foreignRecord),
        truncated,
        flipped,
    };
    ASSERT_TRUE(fs::create_directories(D() + "/2"));
    int n = 0;
    for (const auto& bytes : cases) {
        SCOPED_TRACE(n);
        ClearLines();
        // The load in the previous pass moved its file away, so each pass plants a new one in an
        // empty slot.
        WriteRaw("2/2", bytes);
        EXPECT_FALSE(FileHandler::LoadData<CharacterData>("2"));
        EXPECT_TRUE(Logged("unreadable file '" + D() + "/2/2'")) << (Lines().empty() ? "" : Lines().back());
        EXPECT_FALSE(fs::exists(D() + "/2/2"));
        // The first copy has no number and the second is numbered 2, so n = 0 gives
        // 2/2.unreadable, n = 1 gives 2/2.unreadable.2 and n = 5 gives 2/2.unreadable.6.
        const std::string aside = n == 0 ? "2/2.unreadable" : "2/2.unreadable." + std::to_string(n + 1);
        EXPECT_TRUE(Logged("moved the unreadable file to '" + D() + "/" + aside + "'"));
        EXPECT_EQ(FileBytes(aside), bytes);
        ++n;
    }
    // Every copy is still there, and the next save writes beside them.
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(FileBytes(k == 0 ? "2/2.unreadable" : "2/2.unreadable." + std::to_string(k + 1)), cases[k]);
    ASSERT_TRUE(FileHandler::SaveData("2", testing::SampleCharacter(3)));
    EXPECT_EQ(FileBytes("2/2"), good);
    EXPECT_EQ(FileHandler::LoadData<CharacterData>("2"), testing::SampleCharacter(3));
}

// A save file that cannot be read loads nothing, is logged, and is set aside; so is one far
// larger than any look, refused from its size before a byte of it is read.
TEST_F(FileHandlerTest, SaveFileThatCannotBeReadLoadsNothingAndIsSetAside) {
    ASSERT_TRUE(fs::create_directories(D() + "/4"));
    for (const auto& c : testing::UnreadableCases()) {
        SCOPED_TRACE(c.name);
        ClearLines();
        std::error_code ec;
        // Without this the next file set aside would get a numbered name, as in the test above,
        // and the check at the end of the pass would be looking at the old copy. The error code
        // overload keeps a failed removal from throwing.
        fs::remove_all(D() + "/4/4.unreadable", ec);
        ASSERT_TRUE(testing::MakeUnreadable(D() + "/4/4", c.kind));
        // The general reader only reports.
        std::optional<std::string> text;
        EXPECT_FALSE(FileHandler::ReadFromFile("4/4", text));
        EXPECT_FALSE(text);
        // symlink_status examines the entry itself and does not follow it, so a link with a
        // missing target still counts as present. This shows that ReadFromFile left the entry
        // alone, while the LoadData call that follows moves it.
        EXPECT_TRUE(fs::exists(fs::symlink_status(D() + "/4/4")));
        EXPECT_FALSE(FileHandler::LoadData<CharacterData>("4"));
        EXPECT_TRUE(Logged(c.reported));
        EXPECT_FALSE(fs::exists(fs::symlink_status(D() + "/4/4")));
        EXPECT_TRUE(fs::exists(fs::symlink_status(D() + "/4/4.unreadable")));
    }
    // Here make builds the unreadable file at the given path and returns whether that worked, so a
    // failed set-up is not mistaken for a refused load.
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        const char* reported;
    };
    const Case more[] = {
        {"64 GB sparse file", [](const std::string& path) { return testing::MakeSparseFile(path, testing::k64GB); },
         "it is 64 GB, more than the 16 MB"},
        {"no permission to read",
         [this](const std::string& path) {
             // The content is a valid record, which leaves the missing permission as the only
             // reason for the load to fail.
             WriteRaw("4/4", engine::nrbf::WriteString(ToJsonText(testing::SampleCharacter(2))));
             return ::chmod(path.c_str(), 0) == 0;
         },
         "Permission denied"},
    };
    for (const auto& c : more) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "no permission to read" && ::geteuid() == 0) continue;  // root reads anything
        ClearLines();
        std::error_code ec;
        fs::remove_all(D() + "/4/4.unreadable", ec);
        ASSERT_TRUE(c.make(D() + "/4/4"));
        EXPECT_FALSE(FileHandler::LoadData<CharacterData>("4"));
        EXPECT_TRUE(Logged(c.reported)) << (Lines().empty() ? "" : Lines().front());
        EXPECT_FALSE(fs::exists(D() + "/4/4"));
        // Renaming needs write permission on the directory and not on the file, so even a file
        // with mode 0 can be set aside.
        EXPECT_TRUE(fs::exists(D() + "/4/4.unreadable"));
    }
}

TEST_F(FileHandlerTest, DeleteSaveFile) {
    ASSERT_TRUE(FileHandler::SaveData("1", CharacterData{}));
    // The argument is a path below the data directory and not a character id: "1" names the
    // directory, "1/1" the save inside it.
    EXPECT_FALSE(FileHandler::DeleteSaveFile("1"));  // a directory
    EXPECT_TRUE(LoggedError());
    EXPECT_TRUE(Logged(D() + "/1"));
    EXPECT_TRUE(fs::is_directory(D() + "/1"));

    ClearLines();
    EXPECT_TRUE(FileHandler::DeleteSaveFile("1/1"));
    EXPECT_FALSE(fs::exists(D() + "/1/1"));
    EXPECT_FALSE(LoggedError());

    // Deleting what is not there counts as a failure and is logged, unlike loading a missing save.
    EXPECT_FALSE(FileHandler::DeleteSaveFile("1/1"));  // already gone
    EXPECT_TRUE(LoggedError());
}

TEST_F(FileHandlerTest, PathsThatCouldLeaveTheDataDirectoryAreRefused) {
    const std::string outside = D() + "-outside";
    // In "a/../../x" the first step up only returns to the data directory and the second leaves
    // it, so looking at the start of the path is not enough. The explicit length of 3 keeps the
    // embedded null, where a plain literal would end after the "a".
    const std::string bad[] = {"/tmp/x", "../x", "a/../../x", "..", "a\\b", std::string("a\0b", 3),
                               "..\\x"};
    for (const auto& path : bad) {
        ClearLines();
        EXPECT_FALSE(FileHandler::FullPath(path));
        EXPECT_FALSE(FileHandler::SaveToFile("text", path, FileMode::Create));
        EXPECT_FALSE(FileHandler::SaveData(path, CharacterData{}));
        EXPECT_FALSE(FileHandler::IsSaved(path));
        EXPECT_FALSE(FileHandler::LoadData<CharacterData>(path));
        EXPECT_FALSE(FileHandler::SaveAsImage({1}, path, FileMode::Create));
        EXPECT_FALSE(FileHandler::DeleteSaveFile(path));
        // The old value shows that a refused read empties the output, so a caller that ignores the
        // return value does not go on with earlier text.
        std::optional<std::string> text = "stale";
        EXPECT_FALSE(FileHandler::ReadFromFile(path, text));
        EXPECT_FALSE(text);
        // The log is cleared once per path, so this proves that at least one of the calls above
        // reported the refusal, not that each did.
        EXPECT_TRUE(Logged("refused path")) << path;
    }
    EXPECT_FALSE(fs::exists(outside));
    // The id is used for both the directory and the file, so SaveData with "/tmp/x" would have
    // written here.
    EXPECT_FALSE(fs::exists("/tmp/x/x"));
    // Ordinary nested relative paths are fine.
    EXPECT_EQ(FileHandler::FullPath("ScreenShot/3.png"), D() + "/ScreenShot/3.png");
}

TEST_F(FileHandlerTest, SaveToFileHonoursTheFileModes) {
    // The first text is the longer one on purpose: overwriting it in place without cutting the
    // file would leave its tail behind and fail the byte comparison.
    const engine::Bytes one = engine::nrbf::WriteString("a longer first text");
    const engine::Bytes two = engine::nrbf::WriteString("short");

    // CreateNew: only when nothing is there.
    EXPECT_TRUE(FileHandler::SaveToFile("a longer first text", "f", FileMode::CreateNew));
    EXPECT_EQ(FileBytes("f"), one);
    EXPECT_FALSE(FileHandler::SaveToFile("short", "f", FileMode::CreateNew));
    EXPECT_TRUE(LoggedError());
    EXPECT_EQ(FileBytes("f"), one);

    // Open and Truncate need the file and replace all of it (no stale tail).
    for (FileMode mode : {FileMode::Open, FileMode::Truncate}) {
        EXPECT_FALSE(FileHandler::SaveToFile("short", "missing", mode));
        EXPECT_FALSE(fs::exists(D() + "/missing"));
        // The previous pass left the short text in f, so it is put back to the long one for each
        // mode.
        WriteRaw("f", one);
        EXPECT_TRUE(FileHandler::SaveToFile("short", "f", mode));
        EXPECT_EQ(FileBytes("f"), two);
    }
    // Create and OpenOrCreate make or replace.
    for (FileMode mode : {FileMode::Create, FileMode::OpenOrCreate}) {
        const std::string name = mode == FileMode::Create ? "c" : "o";
        EXPECT_TRUE(FileHandler::SaveToFile("a longer first text", name, mode));
        // The call before this one met no file and this one meets an existing file, so both halves
        // of the mode are covered.
        EXPECT_TRUE(FileHandler::SaveToFile("short", name, mode));
        EXPECT_EQ(FileBytes(name), two);
    }
    // Append adds a second stream; reading gives the first.
    EXPECT_TRUE(FileHandler::SaveToFile("a longer first text", "ap", FileMode::Append));
    EXPECT_TRUE(FileHandler::SaveToFile("short", "ap", FileMode::Append));
    engine::Bytes both = one;
    both.insert(both.end(), two.begin(), two.end());
    EXPECT_EQ(FileBytes("ap"), both);
    std::optional<std::string> text;
    EXPECT_TRUE(FileHandler::ReadFromFile("ap", text));
    EXPECT_EQ(text, "a longer first text");
}

TEST_F(FileHandlerTest, ReadFromFile) {
    std::optional<std::string> text = "stale";
    EXPECT_FALSE(FileHandler::ReadFromFile("nothing", text));
    EXPECT_FALSE(text);

    // A stream whose root is not a string reads, but gives no text.
    engine::nrbf::ClassRecord record;
    record.className = "X";
    WriteRaw("class", engine::nrbf::WriteClass(record));
    text = "stale";
    // The return value says whether the stream could be decoded, the optional whether it held a
    // text. Callers need to look at both.
    EXPECT_TRUE(FileHandler::ReadFromFile("class", text));
    EXPECT_FALSE(text);

    WriteRaw("junk", {0x00, 0x01});
    EXPECT_FALSE(FileHandler::ReadFromFile("junk", text));
    EXPECT_TRUE(Logged("unreadable file"));

    // The record form logs the full path first.
    ClearLines();
    CharacterData c = testing::SampleCharacter(2);
    ASSERT_TRUE(FileHandler::SaveToFile(c, "rec", FileMode::Create));
    std::optional<CharacterData> back;
    EXPECT_TRUE(FileHandler::ReadFromFile("rec", back));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c);
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().front(), D() + "/rec");

    ASSERT_TRUE(FileHandler::SaveToFile("plain text", "plain", FileMode::Create));
    // The stream itself decodes, but its text is no JSON record. The output still holds the record
    // from the read above and must come back empty.
    EXPECT_FALSE(FileHandler::ReadFromFile("plain", back));
    EXPECT_FALSE(back);
}

TEST_F(FileHandlerTest, SaveAsImageIgnoresTheMode) {
    engine::Bytes png = {0x89, 'P', 'N', 'G', 0, 1, 2};
    ASSERT_TRUE(fs::create_directory(D() + "/ScreenShot"));
    EXPECT_TRUE(FileHandler::SaveAsImage(png, "ScreenShot/0.png", FileMode::CreateNew));
    // The same mode made SaveToFile refuse an existing file; an image is replaced regardless.
    EXPECT_TRUE(FileHandler::SaveAsImage({9}, "ScreenShot/0.png", FileMode::CreateNew));
    // The braces make a single byte of value 9, not nine bytes. Images are stored as given,
    // without the NRBF wrapping that texts get.
    EXPECT_EQ(FileBytes("ScreenShot/0.png"), engine::Bytes{9});
}

// Returning false from the hook makes the write stop before its rename, at which point the new
// content has not yet taken the place of the old file.
bool SimulateCrash(const std::string&) { return false; }

TEST_F(FileHandlerTest, FailedWritesAreLoggedAndKeepTheEarlierFile) {
    CharacterData first = testing::SampleCharacter(2);
    ASSERT_TRUE(FileHandler::SaveData("4", first));
    const engine::Bytes before = FileBytes("4/4");

    engine::SetBeforeRenameHookForTesting(&SimulateCrash);
    ClearLines();
    EXPECT_FALSE(FileHandler::SaveData("4", testing::SampleCharacter(9)));
    engine::SetBeforeRenameHookForTesting(nullptr);
    EXPECT_TRUE(LoggedError());
    // The "Data path" line is logged only once a save has succeeded, so counting these lines
    // counts writes.
    EXPECT_FALSE(Logged("Data path:"));
    EXPECT_EQ(FileBytes("4/4"), before);
    std::optional<CharacterData> back = FileHandler::LoadData<CharacterData>("4");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, first);

    // A file where the directory should be: the save stops at that step, logged, nothing thrown.
    WriteRaw("8", {1});
    ClearLines();
    // The record would go to 8/8, but a plain file already holds the name 8, so the directory
    // cannot be made.
    EXPECT_FALSE(FileHandler::SaveData("8", first));
    EXPECT_TRUE(LoggedError());
    EXPECT_EQ(FileBytes("8"), engine::Bytes{1});
}

}  // namespace
}  // namespace tresselle
