#include "game/core/data_helper.h"

#include <gtest/gtest.h>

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
        engine::SetBeforeRenameHookForTesting(nullptr);
        TempDataDirTest::TearDown();
    }
    std::string SavePath() const { return D() + "/savedGame.dat"; }
    std::string AsidePath() const { return D() + "/savedGame.dat.unreadable"; }
};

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
    EXPECT_EQ(engine::ReadFileBytes(SavePath()), WriteGameDataStream(Sample()));
    EXPECT_EQ(DataHelper::Load(), Sample());

    GameData next = Sample();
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
    // An earlier unreadable file is replaced by the newer one.
    ASSERT_TRUE(engine::WriteFileAtomic(AsidePath(), std::string("older")));
    for (const auto& bytes : cases) {
        ClearLines();
        ASSERT_TRUE(engine::WriteFileAtomic(SavePath(), bytes));
        EXPECT_EQ(DataHelper::Load(), GameData{});
        EXPECT_TRUE(LoggedError());
        EXPECT_TRUE(Logged("unreadable game record"));
        EXPECT_FALSE(fs::exists(SavePath()));
        EXPECT_EQ(engine::ReadFileBytes(AsidePath()), bytes);
    }
    // The next save writes a good file and leaves the one set aside alone.
    ASSERT_TRUE(DataHelper::Save(Sample()));
    EXPECT_EQ(DataHelper::Load(), Sample());
    EXPECT_TRUE(fs::exists(AsidePath()));
}

// A record that fails to read (as opposed to parse) is set aside too, not replaced at exit.
TEST_F(DataHelperTest, FileThatCannotBeReadIsMovedAsideAndKept) {
    for (const auto& c : testing::UnreadableCases()) {
        SCOPED_TRACE(c.name);
        ClearLines();
        std::error_code ec;
        fs::remove_all(AsidePath(), ec);
        ASSERT_TRUE(testing::MakeUnreadable(SavePath(), c.kind));
        EXPECT_EQ(DataHelper::Load(), GameData{});
        EXPECT_TRUE(LoggedError());
        EXPECT_TRUE(Logged(c.reported));
        EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath())));
        EXPECT_TRUE(fs::exists(fs::symlink_status(AsidePath())));
        ASSERT_TRUE(DataHelper::Save(Sample()));
        EXPECT_EQ(DataHelper::Load(), Sample());
        EXPECT_TRUE(fs::exists(fs::symlink_status(AsidePath())));
    }
}

bool SimulateCrash(const std::string&) { return false; }

TEST_F(DataHelperTest, FailedSaveIsLoggedAndKeepsThePreviousFile) {
    ASSERT_TRUE(DataHelper::Save(Sample()));
    engine::SetBeforeRenameHookForTesting(&SimulateCrash);
    GameData changed = Sample();
    changed.timesPlayed = 99;
    EXPECT_FALSE(DataHelper::Save(changed));
    engine::SetBeforeRenameHookForTesting(nullptr);
    EXPECT_TRUE(Logged("DataHelper: cannot save the game record"));
    EXPECT_EQ(DataHelper::Load(), Sample());
}

}  // namespace
}  // namespace tresselle
