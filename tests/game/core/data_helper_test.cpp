#include "game/core/data_helper.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/platform/files.h"
#include "support/unreadable_paths.h"
#include "temp_data_dir.h"

namespace tresselle {
namespace {

namespace fs = std::filesystem;

class DataHelperTest : public testing::TempDataDirTest {
protected:
    void TearDown() override {
        // A failed ASSERT leaves a test early, before its own reset of the hook, so it is cleared
        // here as well; otherwise saves in later tests would fail too.
        engine::SetBeforeRenameHookForTesting(nullptr);
        TempDataDirTest::TearDown();
    }
    std::string SavePath() const { return D() + "/savedGame.dat"; }
    std::string AsidePath() const { return D() + "/savedGame.dat.unreadable"; }
};

// Differs from a default GameData in five fields, so a load that fell back to a fresh record
// cannot be mistaken for one that read the file.
GameData Sample() {
    GameData d;
    d.timesPlayed = 12;
    d.isRateUsNever = true;
    d.inHouseAdNumber = 4;
    d.inHouseFileId = "com.example.other";
    d.inHouseAdURL = "https://example.org/app";
    return d;
}

TEST_F(DataHelperTest, SaveThenLoad) {
    EXPECT_EQ(DataHelper::FilePath(), SavePath());
    ASSERT_TRUE(DataHelper::Save(Sample()));
    // The file holds exactly the stream writer's bytes, with nothing before or after them.
    EXPECT_EQ(engine::ReadFileBytes(SavePath()), WriteGameDataStream(Sample()));
    EXPECT_EQ(DataHelper::Load(), Sample());

    GameData next = Sample();
    // Without the URL the second stream is shorter than the first, so a save that left old bytes
    // at the end would not match a clean file.
    next.inHouseAdURL.reset();
    next.timesPlayed = 13;
    ASSERT_TRUE(DataHelper::Save(next));
    EXPECT_EQ(DataHelper::Load(), next);
    EXPECT_FALSE(LoggedError());
}

TEST_F(DataHelperTest, NoFileGivesAFreshRecordAndWritesNothing) {
    EXPECT_EQ(DataHelper::Load(), GameData{});
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_FALSE(LoggedError());
}

TEST_F(DataHelperTest, UnreadableOrForeignFileIsMovedAsideAndTheGameStartsAfresh) {
    engine::nrbf::ClassRecord other = ToClassRecord(Sample());
    other.className = "SomethingElse";
    engine::nrbf::ClassRecord badMember = ToClassRecord(Sample());
    badMember.members[0].value = engine::nrbf::String{"12"};
    engine::Bytes truncated = WriteGameDataStream(Sample());
    truncated.pop_back();
    const engine::Bytes cases[] = {
        {'g', 'a', 'r', 'b', 'a', 'g', 'e'},
        truncated,
        engine::nrbf::WriteString("{\"timesPlayed\":3}"),
        engine::nrbf::WriteClass(other),
        engine::nrbf::WriteClass(badMember),
    };
    // An earlier unreadable file stays; each later one is kept beside it under the next number.
    ASSERT_TRUE(engine::WriteFileAtomic(AsidePath(), std::string("older")));
    int n = 2;
    for (const auto& bytes : cases) {
        ClearLines();
        ASSERT_TRUE(engine::WriteFileAtomic(SavePath(), bytes));
        EXPECT_EQ(DataHelper::Load(), GameData{});
        EXPECT_TRUE(LoggedError());
        EXPECT_TRUE(Logged("unreadable game record"));
        EXPECT_FALSE(fs::exists(SavePath()));
        const std::string aside = AsidePath() + "." + std::to_string(n++);
        EXPECT_TRUE(Logged("moved the unreadable game record to '" + aside + "'"));
        EXPECT_EQ(engine::ReadFileBytes(aside), bytes);
    }
    // The next save writes a good file and leaves every copy set aside alone.
    ASSERT_TRUE(DataHelper::Save(Sample()));
    EXPECT_EQ(DataHelper::Load(), Sample());
    EXPECT_EQ(engine::ReadFileText(AsidePath()), "older");
    for (int k = 2; k < n; ++k) EXPECT_EQ(engine::ReadFileBytes(AsidePath() + "." + std::to_string(k)), cases[k - 2]);
}

// A record that fails to read (as opposed to parse) is set aside too, not replaced at exit.
TEST_F(DataHelperTest, FileThatCannotBeReadIsMovedAsideAndKept) {
    for (const auto& c : testing::UnreadableCases()) {
        SCOPED_TRACE(c.name);
        ClearLines();
        std::error_code ec;
        // Removes what the last pass set aside. The error_code form does not throw, and having
        // nothing to remove on the first pass is fine.
        fs::remove_all(AsidePath(), ec);
        ASSERT_TRUE(testing::MakeUnreadable(SavePath(), c.kind));
        EXPECT_EQ(DataHelper::Load(), GameData{});
        EXPECT_TRUE(LoggedError());
        EXPECT_TRUE(Logged(c.reported));
        // symlink_status looks at the entry itself and not at a link's target. A plain exists
        // would report a dangling link as absent and hide that it was still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath())));
        EXPECT_TRUE(fs::exists(fs::symlink_status(AsidePath())));
        ASSERT_TRUE(DataHelper::Save(Sample()));
        EXPECT_EQ(DataHelper::Load(), Sample());
        EXPECT_TRUE(fs::exists(fs::symlink_status(AsidePath())));
    }
}

// Two launches in a row that meet a damaged record keep both copies; a huge (sparse) file is
// refused from its size alone and set aside too, so the game starts every time.
TEST_F(DataHelperTest, EachDamagedLaunchKeepsItsOwnCopy) {
    ASSERT_TRUE(testing::MakeSparseFile(SavePath(), testing::k64GB));
    EXPECT_EQ(DataHelper::Load(), GameData{});
    EXPECT_TRUE(Logged("it is 64 GB, more than the 1 MB"));
    ASSERT_TRUE(DataHelper::Save(Sample()));  // the launch writes a good record, later damaged
    ASSERT_TRUE(engine::WriteFileAtomic(SavePath(), std::string("garbage")));
    EXPECT_EQ(DataHelper::Load(), GameData{});
    EXPECT_EQ(fs::file_size(AsidePath()), 64ULL << 30);
    EXPECT_EQ(engine::ReadFileText(AsidePath() + ".2"), "garbage");
    EXPECT_FALSE(fs::exists(SavePath()));
}

// What the stream reader accepts but notes reaches the log, and the next save is clean.
TEST_F(DataHelperTest, NotedOddsAreLoggedAndTheNextSaveIsValidUtf8) {
    engine::Bytes trailing = WriteGameDataStream(Sample());
    trailing.push_back('!');
    engine::Bytes twoStreams = WriteGameDataStream(Sample());
    const engine::Bytes second = WriteGameDataStream(GameData{});
    twoStreams.insert(twoStreams.end(), second.begin(), second.end());
    // The writer repairs a bad text itself; a stream from elsewhere is built by hand here.
    engine::Bytes foreign = WriteGameDataStream(Sample());
    const std::string good = *Sample().inHouseFileId;
    // Overwriting one byte inside the text keeps its length at 17, so the length stored in the
    // stream still fits and only the encoding is bad.
    auto at = std::search(foreign.begin(), foreign.end(), good.begin(), good.end());
    ASSERT_NE(at, foreign.end());
    at[12] = 0xFF;  // "com.example." then, for the "o", a byte that is never UTF-8
    struct Case {
        engine::Bytes bytes;
        const char* logged;
    };
    const Case cases[] = {{trailing, "1 bytes after the end"},
                          {twoStreams, "another stream follows"},
                          {foreign, "invalid UTF-8 replaced"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        ClearLines();
        ASSERT_TRUE(engine::WriteFileAtomic(SavePath(), c.bytes));
        GameData loaded = DataHelper::Load();
        EXPECT_TRUE(Logged(c.logged));
        // Only this field is compared, as the third case changes the file id. In the two-stream
        // case it also shows that the first stream is used: 12 and not the default of the second.
        EXPECT_EQ(loaded.timesPlayed, Sample().timesPlayed);
        ASSERT_TRUE(DataHelper::Save(loaded));
        std::vector<std::string> notes;
        std::optional<GameData> again = ReadGameDataStream(*engine::ReadFileBytes(SavePath()), nullptr, &notes);
        ASSERT_TRUE(again);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(notes.empty()) << notes.front();
        EXPECT_EQ(*again, loaded);
    }
    // Relies on the foreign case being last in the table, since the file now holds its repaired
    // record. One bad byte became the three bytes of U+FFFD. The letter t is no hex digit, so it
    // ends the escape.
    EXPECT_EQ(DataHelper::Load().inHouseFileId, "com.example.\xEF\xBF\xBDther");
    EXPECT_FALSE(fs::exists(AsidePath()));
}

// Returning false makes the write give up before the new file takes the place of the old one.
bool SimulateCrash(const std::string&) { return false; }

TEST_F(DataHelperTest, FailedSaveIsLoggedAndKeepsThePreviousFile) {
    ASSERT_TRUE(DataHelper::Save(Sample()));
    engine::SetBeforeRenameHookForTesting(&SimulateCrash);
    GameData changed = Sample();
    changed.timesPlayed = 99;
    // The refused save carries 99; the load below must still give the 12 from the first save.
    EXPECT_FALSE(DataHelper::Save(changed));
    engine::SetBeforeRenameHookForTesting(nullptr);
    EXPECT_TRUE(Logged("DataHelper: cannot save the game record"));
    EXPECT_EQ(DataHelper::Load(), Sample());
}

}  // namespace
}  // namespace tresselle
