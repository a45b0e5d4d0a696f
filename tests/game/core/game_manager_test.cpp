/*
 * Drives a GameManager inside a scene harness whose clock moves only when the test advances it, so
 * delays of several seconds can be checked to a tenth. The tests follow the character record
 * through its deferred, immediate and only-if-changed saves, and the game record through launch,
 * pause and a second run. They also cover the rule that a single manager stays live and the order
 * in which a character's record is looked up. Writes are mostly counted through the line
 * FileHandler logs after a save, which needs the manager's debug flag on. The manager's static
 * members outlive a harness and have to be reset between simulated runs.
 */
#include "game/core/game_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/scene/resources.h"
#include "game/core/data_helper.h"
#include "game/core/file_handler.h"
#include "record_samples.h"
#include "support/harness.h"

namespace tresselle {
namespace {

using engine::testing::HarnessOptions;
using engine::testing::SceneHarness;

// Each test is a fresh process as far as the manager's class-level state goes.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetStatics(); }
    // The harness is a local of the test body and is gone by now, so an instance left set would
    // refer to a destroyed manager.
    void TearDown() override { ResetStatics(); }
    static void ResetStatics() {
        GameManager::instance = nullptr;
        GameManager::gameLoadTimes = 0;
    }

    // Builds a manager as the first scene's builder does.
    static GameManager* BuildManager(SceneHarness& h, const std::string& objectName = "GameManager",
                                     bool debug = true, int saveDelay = 5) {
        GameManager* gm = nullptr;
        h.Build([&] {
            engine::SceneObject* o = engine::World::Get().Create(objectName);
            gm = o->AddComponent<GameManager>();
            // These fields are set after AddComponent and still count for creation, as the debug
            // flag and save delay tests rely on. The manager's own set-up must therefore run after
            // the builder has filled them in, not inside AddComponent.
            gm->_isDebugEnabled = debug;
            gm->saveDelayInSeconds = saveDelay;
        });
        return gm;
    }

    // Each call makes a separate holder with its own copy of the record, so edits made through the
    // manager do not reach the test's sample.
    static std::shared_ptr<CharacterDataHolder> Holder(const CharacterData& record) {
        auto holder = std::make_shared<CharacterDataHolder>();
        holder->characterData = record;
        return holder;
    }

    // Steps until the game clock reads at least `seconds`.
    static void AdvanceTo(SceneHarness& h, double seconds) {
        const double now = engine::Time::timeAsDouble();
        // Times are absolute, which lets a test name the moment it means: with the clock at 4.0,
        // asking for 8.9 advances 4.9 seconds. A time already passed does nothing.
        if (seconds > now) h.Advance(seconds - now);
    }

    // Counts completed saves, since the line is logged after the write. With the log switched off
    // it would return 0 whatever was written, so tests that use it keep the debug flag on.
    static int Writes(const SceneHarness& h, int id) {
        return h.CountLogged("Data path: " + h.dataDir() + "/" + std::to_string(id));
    }
};

TEST_F(GameManagerTest, CreationLoadsTheRecordSwitchesTouchAndLogsTheDataDirectory) {
    SceneHarness h;
    GameData stored;
    stored.timesPlayed = 6;
    stored.inHouseFileId = "promo";
    // This has to come before the manager is built, because creation is when the file is read.
    ASSERT_TRUE(DataHelper::Save(stored));
    // Switched on first so that finding it off later is the manager's doing.
    engine::Input::SetMultiTouchEnabled(true);

    GameManager* gm = BuildManager(h);

    EXPECT_EQ(GameManager::instance, gm);
    EXPECT_EQ(gm->gameData, stored);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_TRUE(h.Logged(engine::Application::persistentDataPath()));
    EXPECT_TRUE(gm->gameObject().persistent());
    EXPECT_EQ(gm->selectedCharacterID, 0);
    EXPECT_EQ(gm->selectedSunglassItemId, -1);
    EXPECT_EQ(gm->selectedNecklaceItemId, -1);
    EXPECT_EQ(gm->selectedHatItemId, -1);
    EXPECT_EQ(gm->selectedDressItemId, -1);
    // Creation loads the game record only. A character record becomes current through
    // SetCurrentCharacterData or LoadCharacterRecord.
    EXPECT_EQ(gm->currentCharacterData(), nullptr);
    EXPECT_FALSE(gm->characterDataUsedFromResources());
}

TEST_F(GameManagerTest, DebugFlagOffSilencesTheLogFromCreation) {
    SceneHarness h;
    BuildManager(h, "GameManager", /*debug=*/false);
    // The flag governs the engine's whole log and not just the manager's own lines. It takes
    // effect before the data directory would be logged.
    EXPECT_FALSE(engine::Log::Enabled());
    EXPECT_FALSE(h.Logged(engine::Application::persistentDataPath()));
}

TEST_F(GameManagerTest, DestroyingTheLiveManagerClearsTheInstance) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    engine::Destroy(&gm->gameObject());
    EXPECT_EQ(GameManager::instance, gm);  // destruction waits for the end of the frame
    // Stepping finishes the frame, and with it the destruction that was waiting.
    h.Step();
    EXPECT_EQ(GameManager::instance, nullptr);
}

TEST_F(GameManagerTest, BurstOfDeferredSavesWritesOnceFiveSecondsAfterTheLast) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    gm->selectedCharacterID = 2;
    gm->SetCurrentCharacterData(Holder(testing::SampleCharacter(3)));

    // With a delay of 5 seconds, requests at 0, 2 and 4 seconds must lead to one write at 9,
    // because each request restarts the wait.
    gm->SaveCurrentCharacterData(false);  // at 0 s
    AdvanceTo(h, 2.0);
    gm->SaveCurrentCharacterData(false);
    AdvanceTo(h, 4.0);
    gm->SaveCurrentCharacterData(false);
    EXPECT_TRUE(gm->savePending());

    AdvanceTo(h, 8.9);
    // If the first request had kept its own wait, it would have written at 5 seconds and this
    // count would be 1.
    EXPECT_EQ(Writes(h, 2), 0);
    EXPECT_FALSE(FileHandler::IsSaved("2"));

    AdvanceTo(h, 9.1);
    EXPECT_EQ(Writes(h, 2), 1);
    EXPECT_FALSE(gm->savePending());
    std::optional<CharacterData> saved = FileHandler::LoadData<CharacterData>("2");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, testing::SampleCharacter(3));

    // Goes far beyond the time at which any of the three waits could end, to show that the
    // replaced ones do not fire late.
    AdvanceTo(h, 20.0);
    EXPECT_EQ(Writes(h, 2), 1);
}

TEST_F(GameManagerTest, ImmediateSaveReplacesAWaitingDeferredOne) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    gm->selectedCharacterID = 1;
    gm->SetCurrentCharacterData(Holder(testing::SampleCharacter(2)));

    gm->SaveCurrentCharacterData(false);
    AdvanceTo(h, 1.0);
    EXPECT_EQ(Writes(h, 1), 0);
    gm->SaveCurrentCharacterData(true);
    EXPECT_EQ(Writes(h, 1), 1);  // written in the call itself
    EXPECT_FALSE(gm->savePending());
    EXPECT_TRUE(FileHandler::LoadData<CharacterData>("1").has_value());

    // The replaced wait would have ended at 5 seconds, so by 12 a second write would have shown.
    AdvanceTo(h, 12.0);
    EXPECT_EQ(Writes(h, 1), 1);
}

TEST_F(GameManagerTest, DeferredSaveWritesTheRecordAsItIsWhenTheWaitEnds) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    gm->selectedCharacterID = 3;
    gm->SetCurrentCharacterData(Holder(CharacterData{}));

    // The request fixes which holder and which id will be written, but not the content. That is
    // read from the holder when the wait ends.
    gm->SaveCurrentCharacterData(false);
    AdvanceTo(h, 2.0);
    gm->currentCharacterData()->characterData.isHatIdUpdate = true;
    gm->currentCharacterData()->characterData.hatID = 9;
    // Neither a new choice of character nor a new holder redirects the save already waiting.
    const std::shared_ptr<CharacterDataHolder> waiting = gm->currentCharacterData();
    gm->selectedCharacterID = 4;
    gm->SetCurrentCharacterData(Holder(testing::SampleCharacter(1)));
    // Changed after the manager has moved on to another holder, and still written. The waiting
    // save keeps hold of this same holder instead of a copy taken at the request.
    waiting->characterData.lipstickID = 5;

    AdvanceTo(h, 5.1);
    std::optional<CharacterData> saved = FileHandler::LoadData<CharacterData>("3");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isHatIdUpdate);
    EXPECT_EQ(saved->hatID, 9);
    EXPECT_EQ(saved->lipstickID, 5);
    // Nobody asked for a save of character 4; choosing it while a save was waiting must not create
    // one.
    EXPECT_FALSE(FileHandler::IsSaved("4"));
}

TEST_F(GameManagerTest, SaveWaitIsBuiltOnceFromTheSceneValue) {
    SceneHarness h;
    GameManager* gm = BuildManager(h, "GameManager", true, /*saveDelay=*/2);
    gm->saveDelayInSeconds = 8;  // too late: the wait was built at creation
    // No character is chosen in this test, so the record is saved under the default id 0.
    gm->SetCurrentCharacterData(Holder(CharacterData{}));

    gm->SaveCurrentCharacterData(false);
    AdvanceTo(h, 1.9);
    EXPECT_EQ(Writes(h, 0), 0);
    // At 2.1 seconds the delay of 2 has run out but one of 8 has not, so a single write here
    // proves which value was used.
    AdvanceTo(h, 2.1);
    EXPECT_EQ(Writes(h, 0), 1);
}

// The pause and quit save writes what changed since the record became current or was last
// written, exactly as an immediate save would, and nothing otherwise.
TEST_F(GameManagerTest, SaveIfChangedWritesOnlyAChangedRecord) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    gm->selectedCharacterID = 3;
    EXPECT_FALSE(gm->SaveCurrentCharacterDataIfChanged());  // no record at all
    CharacterData fresh = testing::SampleCharacter(4);
    // With this flag off the record counts as not yet styled, and a difference from its starting
    // state is not treated as worth saving.
    fresh.isCharacterDataUpdate = false;
    gm->SetCurrentCharacterData(Holder(fresh));
    EXPECT_FALSE(gm->SaveCurrentCharacterDataIfChanged());
    // Entries filled in by her strands, with nothing styled yet, are not a change to keep.
    gm->currentCharacterData()->characterData.hairDatas[0].yScale = 1.25f;
    EXPECT_FALSE(gm->SaveCurrentCharacterDataIfChanged());
    EXPECT_EQ(Writes(h, 3), 0);

    // Turning the flag on makes the differences count. The file then gets the record as it stands,
    // including the strand scale that was not worth a write before.
    gm->currentCharacterData()->characterData.isCharacterDataUpdate = true;
    gm->currentCharacterData()->characterData.hatID = 9;
    gm->SaveCurrentCharacterData(false);  // a deferred save waiting is replaced, as home would
    EXPECT_TRUE(gm->SaveCurrentCharacterDataIfChanged());
    EXPECT_FALSE(gm->savePending());
    // One write, not two: the deferred request from just above was cancelled, not carried out as
    // well.
    EXPECT_EQ(Writes(h, 3), 1);
    EXPECT_EQ(FileHandler::LoadData<CharacterData>("3")->hatID, 9);
    EXPECT_FALSE(gm->SaveCurrentCharacterDataIfChanged());  // written: nothing new since

    // The same kind of edit was ignored near the start of the test. It counts now because the flag
    // is on and the record differs from what was last written.
    gm->currentCharacterData()->characterData.hairDatas[1].yScale = 0.5f;
    EXPECT_TRUE(gm->SaveCurrentCharacterDataIfChanged());
    EXPECT_EQ(Writes(h, 3), 2);
    gm->SaveCurrentCharacterData(true);  // home writes even what is unchanged
    EXPECT_EQ(Writes(h, 3), 3);
    // An immediate save also becomes the new point of comparison, so nothing is left to write
    // after it.
    EXPECT_FALSE(gm->SaveCurrentCharacterDataIfChanged());
    EXPECT_EQ(Writes(h, 3), 3);
}

TEST_F(GameManagerTest, SavingWithoutACurrentRecordWritesNothing) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    gm->selectedCharacterID = 6;

    gm->SaveCurrentCharacterData(true);
    gm->SaveCurrentCharacterData(false);
    // A deferred request without a record is dropped on the spot. It does not wait for a record to
    // turn up.
    EXPECT_FALSE(gm->savePending());
    AdvanceTo(h, 6.0);
    EXPECT_FALSE(FileHandler::IsSaved("6"));
    EXPECT_TRUE(h.LoggedContaining("no current character record"));
}

TEST_F(GameManagerTest, FirstRunWelcomesAndASecondRunCountsSilently) {
    // Declared outside the block because the directory has to be found again after the first
    // harness is gone.
    std::string dir;
    {
        SceneHarness first;
        first.KeepDataDir();
        dir = first.dataDir();
        GameManager* gm = BuildManager(first);
        EXPECT_EQ(gm->gameData.timesPlayed, 0);
        // Reading the game record at creation leaves no file behind; the first GameStart writes
        // it.
        EXPECT_FALSE(engine::FileExists(DataHelper::FilePath()));

        gm->GameStart();
        EXPECT_TRUE(engine::FileExists(DataHelper::FilePath()));
        EXPECT_EQ(DataHelper::Load().timesPlayed, 1);
        EXPECT_EQ(GameManager::gameLoadTimes, 1);
        EXPECT_EQ(first.CountLogged("Show welcome"), 1);

        // Back on the menu in the same run: counted, neither saved nor welcomed again.
        gm->GameStart();
        // timesPlayed counts launches and gameLoadTimes counts visits to the menu, so the second
        // start in one run raises only the latter.
        EXPECT_EQ(gm->gameData.timesPlayed, 1);
        EXPECT_EQ(GameManager::gameLoadTimes, 2);
        EXPECT_EQ(first.CountLogged("Show welcome"), 1);
    }
    // Without the reset the next manager would find an instance already set and treat itself as a
    // surplus copy, and a gameLoadTimes of 2 would not look like a new launch.
    ResetStatics();  // a new process

    HarnessOptions again;
    again.reuseDataDir = dir;
    SceneHarness second(again);
    GameManager* gm = BuildManager(second);
    EXPECT_EQ(gm->gameData.timesPlayed, 1);
    gm->GameStart();
    // The file held 1 from the first run and this launch makes it 2. The welcome belongs to a
    // record that had counted no launch before.
    EXPECT_EQ(gm->gameData.timesPlayed, 2);
    EXPECT_EQ(DataHelper::Load().timesPlayed, 2);
    EXPECT_FALSE(second.Logged("Show welcome"));
}

// The resume screen's exit takes one menu load back (the promotion's offer moves one load
// later) but the launch was counted once and stays counted: the promotion's fetch follows the
// parity of the launches, so a second count would flip it.
TEST_F(GameManagerTest, ALaunchCountsOnceWhateverTheResumeExitDoes) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    gm->GameStart();
    ASSERT_EQ(gm->gameData.timesPlayed, 1);
    for (int exits = 1; exits <= 3; ++exits) {
        // The counter goes from 1 to 0 and GameStart brings it back to 1, exactly as on the first
        // load. It therefore cannot tell by itself whether this launch has been counted already.
        GameManager::gameLoadTimes -= 1;  // what the resume screen's exit does
        gm->GameStart();
        EXPECT_EQ(gm->gameData.timesPlayed, 1) << exits;
        EXPECT_EQ(DataHelper::Load().timesPlayed, 1) << exits;
        EXPECT_EQ(GameManager::gameLoadTimes, 1) << exits;
    }
    EXPECT_EQ(h.CountLogged("Show welcome"), 1);
}

TEST_F(GameManagerTest, PauseWritesTheGameRecordAndNoCharacterFile) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    gm->selectedCharacterID = 3;
    gm->SetCurrentCharacterData(Holder(CharacterData{}));
    // The file gets a record with dressID 0 while memory moves on to 7, so a character write
    // during the pause would show in the content as well as in the count.
    ASSERT_TRUE(FileHandler::SaveData("3", CharacterData{}));
    gm->currentCharacterData()->characterData.dressID = 7;
    gm->gameData.inHouseAdNumber = 4;
    // The set-up save above has already logged a line, so the check compares with this number
    // instead of zero.
    const int writesBefore = Writes(h, 3);

    engine::Application::SetPaused(true);
    EXPECT_EQ(DataHelper::Load().inHouseAdNumber, 4);
    EXPECT_EQ(Writes(h, 3), writesBefore);
    EXPECT_EQ(FileHandler::LoadData<CharacterData>("3")->dressID, 0);

    // Resuming writes nothing.
    std::filesystem::remove(DataHelper::FilePath());
    // The file was removed just before, so a write on resuming would bring it back.
    engine::Application::SetPaused(false);
    EXPECT_FALSE(engine::FileExists(DataHelper::FilePath()));

    gm->gameData.inHouseAdNumber = 5;
    gm->SaveGameData();
    EXPECT_EQ(DataHelper::Load().inHouseAdNumber, 5);
}

TEST_F(GameManagerTest, SecondCopyDestroysItselfAndTheLiveManagerKeepsItsState) {
    SceneHarness h;
    GameManager* live = BuildManager(h, "GameManager");
    live->GameStart();
    live->selectedCharacterID = 2;
    // Set after GameStart has written the file, so the copy loads a record without this value. The
    // file at the end then shows which of the two managers saved it.
    live->gameData.inHouseAdNumber = 3;
    const GameData liveData = live->gameData;
    // The live manager switched this off when it was created. It is turned on again so that the
    // copy's effect can be seen.
    engine::Input::SetMultiTouchEnabled(true);
    const int dirLines = h.CountLogged(engine::Application::persistentDataPath());

    GameManager* copy = BuildManager(h, "GameManager again");
    // The reference turns false once its component is destroyed, which makes it usable after the
    // step, when the plain pointer would dangle.
    engine::Ref<GameManager> copyRef(copy);
    EXPECT_EQ(GameManager::instance, live);
    // The copy still switches touch and logs the data directory before it goes.
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_EQ(h.CountLogged(engine::Application::persistentDataPath()), dirLines + 1);
    EXPECT_TRUE(copyRef);  // gone only at the end of the frame

    // A pause in that frame saves the live record, not the copy's fresh one.
    engine::Application::SetPaused(true);
    h.Step();
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(engine::World::Get().Find("GameManager again"), nullptr);
    EXPECT_EQ(GameManager::instance, live);
    EXPECT_EQ(live->selectedCharacterID, 2);
    EXPECT_EQ(live->gameData, liveData);
    EXPECT_EQ(GameManager::gameLoadTimes, 1);
    EXPECT_EQ(DataHelper::Load(), liveData);
}

// Ids of characters that only these tests register as built-in records.
constexpr int kSavedAndBuiltIn = 91;
constexpr int kBuiltInOnly = 92;
// Must stay unregistered and unsaved, since the last test depends on finding nothing at all under
// this id.
constexpr int kNeither = 93;
constexpr int kUnreadableSave = 94;

// Used both by the registered factory and for the expected values, so the comparison is one of
// content between separately built records.
CharacterData BuiltInRecord(int id) {
    CharacterData c;
    c.hairDatas.push_back(testing::SampleStrand(id));
    return c;
}

TEST_F(GameManagerTest, LoadCharacterRecordPrefersTheSaveFileThenTheBuiltInRecord) {
    SceneHarness h;
    for (int id : {kSavedAndBuiltIn, kBuiltInOnly, kUnreadableSave}) {
        // The factory captures id by value because it is called later, when the loop variable no
        // longer exists.
        engine::Resources::Register<CharacterDataHolder>("CharacterData/Character_" + std::to_string(id), [id] {
            auto holder = std::make_shared<CharacterDataHolder>();
            holder->characterData = BuiltInRecord(id);
            return holder;
        });
    }
    ASSERT_TRUE(FileHandler::SaveData(std::to_string(kSavedAndBuiltIn), testing::SampleCharacter(4)));
    // The bad file is placed where a real save would be, in a file named after the id inside a
    // directory of the same name, so the lookup does find a save and fails only on its content.
    const std::string unreadableDir = h.dataDir() + "/" + std::to_string(kUnreadableSave);
    ASSERT_TRUE(engine::CreateDirectories(unreadableDir));
    ASSERT_TRUE(engine::WriteFileAtomic(unreadableDir + "/" + std::to_string(kUnreadableSave),
                                        std::string_view("nope")));

    GameManager* gm = BuildManager(h);
    struct Case {
        int id;
        bool fromResources;
        CharacterData expected;
    };
    const Case cases[] = {
        {kSavedAndBuiltIn, false, testing::SampleCharacter(4)},
        {kBuiltInOnly, true, BuiltInRecord(kBuiltInOnly)},
        {kUnreadableSave, true, BuiltInRecord(kUnreadableSave)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starts from the opposite of the expected value, so the load has to set the flag in both
        // directions and cannot pass by leaving it alone.
        gm->SetCharacterDataUsedFromResources(!c.fromResources);
        ASSERT_TRUE(gm->LoadCharacterRecord(c.id));
        EXPECT_EQ(gm->selectedCharacterID, c.id);
        EXPECT_EQ(gm->characterDataUsedFromResources(), c.fromResources);
        ASSERT_NE(gm->currentCharacterData(), nullptr);
        EXPECT_EQ(gm->currentCharacterData()->characterData, c.expected);
        const auto builtIn =
            engine::Resources::Load<CharacterDataHolder>("CharacterData/Character_" + std::to_string(c.id));
        // The built-in holder is the shared resource itself; a saved record gets its own holder.
        EXPECT_EQ(gm->currentCharacterData() == builtIn, c.fromResources);
    }
}

TEST_F(GameManagerTest, LoadCharacterRecordWithNoRecordDropsThePreviousOne) {
    SceneHarness h;
    GameManager* gm = BuildManager(h);
    // Gives the manager a record and a set flag to lose; with nothing there beforehand the checks
    // below would pass even if the failed load cleared nothing.
    gm->SetCurrentCharacterData(Holder(testing::SampleCharacter(2)));
    gm->SetCharacterDataUsedFromResources(true);

    EXPECT_FALSE(gm->LoadCharacterRecord(kNeither));
    // The chosen id changes even though the load fails, which is why the old record must not stay
    // current beside it.
    EXPECT_EQ(gm->selectedCharacterID, kNeither);
    EXPECT_EQ(gm->currentCharacterData(), nullptr);
    EXPECT_FALSE(gm->characterDataUsedFromResources());
    EXPECT_TRUE(h.Logged("GameManager: no record for character " + std::to_string(kNeither)));

    // So a save afterwards cannot put another character's look under this id.
    gm->SaveCurrentCharacterData(true);
    EXPECT_FALSE(FileHandler::IsSaved(std::to_string(kNeither)));
}

}  // namespace
}  // namespace tresselle
