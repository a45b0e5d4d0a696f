/*
 * Checks InspectSaveFile from both sides: records written through the real save helpers must come
 * back as indented JSON text that parses to an equal record, and bad input must give no text and a
 * reason that says what went wrong. Each test has its own data directory, so the fixed file names
 * cannot collide.
 */
#include "game/core/save_file_view.h"

#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "game/core/data_helper.h"
#include "game/core/file_handler.h"
#include "record_samples.h"
#include "support/unreadable_paths.h"
#include "temp_data_dir.h"

namespace tresselle {
namespace {

class InspectTest : public testing::TempDataDirTest {};

TEST_F(InspectTest, ShowsAGameRecordAndACharacterRecord) {
    GameData d;
    d.timesPlayed = 3;
    d.inHouseFileId = "promo";
    ASSERT_TRUE(DataHelper::Save(d));
    std::string why;
    std::optional<std::string> text = InspectSaveFile(D() + "/savedGame.dat", &why);
    ASSERT_TRUE(text) << why;
    std::optional<GameData> shown = FromJsonText<GameData>(*text);
    ASSERT_TRUE(shown) << *text;
    EXPECT_EQ(*shown, d);
    // Pins the layout, which the equality check above cannot see: text squeezed onto one line
    // would parse just as well.
    EXPECT_NE(text->find("\n  \"timesPlayed\": 3"), std::string::npos) << *text;

    CharacterData c = testing::SampleCharacter(2);
    ASSERT_TRUE(FileHandler::SaveData("1", c));
    text = InspectSaveFile(D() + "/1/1", &why);
    ASSERT_TRUE(text) << why;
    EXPECT_EQ(FromJsonText<CharacterData>(*text), c);
    EXPECT_NE(text->find("\"hairDatas\": ["), std::string::npos);
}

TEST_F(InspectTest, SaysWhyNot) {
    std::string why;
    EXPECT_FALSE(InspectSaveFile(D() + "/missing", &why));
    EXPECT_NE(why.find("missing"), std::string::npos);

    // The same path is used for each case, and the trace names the case in a failure message.
    for (const auto& c : testing::UnreadableCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testing::MakeUnreadable(D() + "/odd", c.kind));
        EXPECT_FALSE(InspectSaveFile(D() + "/odd", &why));
        EXPECT_NE(why.find(c.reported), std::string::npos) << why;
    }

    ASSERT_TRUE(engine::WriteFileAtomic(D() + "/junk", std::string("junk")));
    EXPECT_FALSE(InspectSaveFile(D() + "/junk", &why));
    EXPECT_NE(why.find("not a save file"), std::string::npos);

    // The handler wrote this file itself, so unlike the junk above it is refused for its content
    // and not for its format.
    ASSERT_TRUE(FileHandler::SaveToFile("plain words", "words", FileMode::Create));
    EXPECT_FALSE(InspectSaveFile(D() + "/words", &why));
    EXPECT_NE(why.find("not a character record"), std::string::npos);
    // The reason is optional: a null pointer must still give a plain refusal.
    EXPECT_FALSE(InspectSaveFile(D() + "/words", nullptr));
}

}  // namespace
}  // namespace tresselle
