/*
 * Pins the binary form of the game record byte by byte, then the looser rules for reading it and
 * its JSON form. Prefix builds the part of a stream up to the member values, and each test appends
 * the values in member order, any separate string records and the closing byte. Hand-built bytes
 * are compared in both directions, because a plain write-then-read check would miss a mistake
 * shared by writer and reader.
 */
#include "game/core/game_data.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tresselle {
namespace {

using engine::nrbf::Bytes;

struct B {
    Bytes bytes;
    // Appends the values and returns the builder, so calls chain and text can sit between byte
    // groups. Each int is cut to one byte, which means larger numbers have to be spelled out low
    // byte first.
    B& operator()(std::initializer_list<int> values) {
        for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    B& operator()(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

// Everything up to the member values, as the record layout gives it, with library id `lib`.
B Prefix(int lib = 2, std::string_view libraryName = "Tresselle") {
    B b;
    b({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});
    // The library id appears here and again in the last group, and the two must agree. Id and name
    // length take one byte each in this helper: Tresselle gives 9, and the longer name used
    // further down gives 35.
    b({0x0C, lib, 0, 0, 0, static_cast<int>(libraryName.size())})(libraryName);
    b({0x05, 1, 0, 0, 0, 8})("GameData")({7, 0, 0, 0});
    // Each name follows its own length, such as 11 for timesPlayed. Renaming a member means
    // changing both.
    b({11})("timesPlayed")({8})("isRateUs")({13})("isRateUsNever")({15})("inHouseAdNumber");
    b({13})("inHouseFileId")({12})("inHouseAdURL")({18})("isInHouseAdClicked");
    b({0, 0, 0, 0, 1, 1, 0});  // binary types
    b({8, 1, 1, 8, 1});        // Int32, Boolean, Boolean, Int32, Boolean
    b({lib, 0, 0, 0});
    return b;
}

TEST(GameDataStream, BytesWithBothStringsPresent) {
    GameData d;
    d.timesPlayed = 258;
    d.isRateUs = true;
    d.isRateUsNever = false;
    d.inHouseAdNumber = 3;
    d.inHouseFileId = "com.app";
    d.inHouseAdURL = "https://x.y/z";
    d.isInHouseAdClicked = true;
    B expected = Prefix();
    // 258 is 1 * 256 + 2, so the bytes read 2, 1, 0, 0. A value above 255 shows the byte order,
    // which a small number would not.
    expected({2, 1, 0, 0})({1})({0})({3, 0, 0, 0});
    expected({0x06, 3, 0, 0, 0, 7})("com.app");
    expected({0x06, 4, 0, 0, 0, 13})("https://x.y/z");
    expected({1})({0x0B});
    EXPECT_EQ(WriteGameDataStream(d), expected.bytes);

    std::string why;
    std::optional<GameData> back = ReadGameDataStream(expected.bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, d);
}

TEST(GameDataStream, BytesWithBothStringsAbsent) {
    GameData d;  // a new record: zeros, false, no strings
    B expected = Prefix();
    // An absent string takes a single byte in the member's place, with no id, length or text, so
    // the two strings add just two bytes.
    expected({0, 0, 0, 0})({0})({0})({0, 0, 0, 0})({0x0A})({0x0A})({0})({0x0B});
    EXPECT_EQ(WriteGameDataStream(d), expected.bytes);
    std::optional<GameData> back = ReadGameDataStream(expected.bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

TEST(GameDataStream, ReadsWhatOtherWritersProduce) {
    {  // another library, the URL referring back to the file id's string record
        // Library id and name both differ from what the writer emits, so the reader may not depend
        // on either.
        B b = Prefix(5, "Some.Other.Library, Version=1.0.0.0");
        b({7, 0, 0, 0})({0})({1})({2, 0, 0, 0});
        b({0x06, 6, 0, 0, 0, 3})("abc")({0x09, 6, 0, 0, 0})({0})({0x0B});
        std::string why;
        std::optional<GameData> d = ReadGameDataStream(b.bytes, &why);
        ASSERT_TRUE(d) << why;
        EXPECT_EQ(d->timesPlayed, 7);
        EXPECT_TRUE(d->isRateUsNever);
        EXPECT_EQ(d->inHouseAdNumber, 2);
        EXPECT_EQ(d->inHouseFileId, "abc");
        EXPECT_EQ(d->inHouseAdURL, "abc");
    }
    {  // the URL refers forward to a string record after the game record
        B b = Prefix();
        // The URL's text is not known yet when its member is read, so it has to be filled in
        // later. The flag after it is checked too, to show that the reader stays in step.
        b({1, 0, 0, 0})({0})({0})({0, 0, 0, 0})({0x0A})({0x09, 6, 0, 0, 0})({1});
        b({0x06, 6, 0, 0, 0, 3})("url")({0x0B});
        std::string why;
        std::optional<GameData> d = ReadGameDataStream(b.bytes, &why);
        ASSERT_TRUE(d) << why;
        EXPECT_FALSE(d->inHouseFileId);
        EXPECT_EQ(d->inHouseAdURL, "url");
        EXPECT_TRUE(d->isInHouseAdClicked);
    }
    {  // a run of nulls belongs in arrays, not among a record's members
        B b = Prefix();
        // The run of two would cover exactly the two string members, yet the whole stream is
        // refused.
        b({1, 0, 0, 0})({0})({0})({0, 0, 0, 0})({0x0D, 2})({1})({0x0B});
        EXPECT_FALSE(ReadGameDataStream(b.bytes));
    }
}

engine::nrbf::ClassRecord Record(std::vector<engine::nrbf::Member> members, std::string name = "GameData") {
    engine::nrbf::ClassRecord r;
    r.className = std::move(name);
    r.libraryName = "L";
    r.members = std::move(members);
    return r;
}

TEST(GameDataStream, MembersMatchByNameAndTypesAreChecked) {
    // Other order, one member missing, one unknown: still a game record.
    std::string why;
    std::optional<GameData> d = FromClassRecord(
        Record({{"inHouseAdURL", engine::nrbf::String{"u"}}, {"future", std::int64_t{1}}, {"timesPlayed", 4}}), &why);
    ASSERT_TRUE(d) << why;
    EXPECT_EQ(d->timesPlayed, 4);
    EXPECT_EQ(d->inHouseAdURL, "u");
    EXPECT_FALSE(d->inHouseFileId);

    // The value would fit in 32 bits, but the stored type must match exactly; nothing is
    // converted. The reason names the member at fault.
    EXPECT_FALSE(FromClassRecord(Record({{"timesPlayed", std::int64_t{4}}}), &why));
    EXPECT_NE(why.find("timesPlayed"), std::string::npos);
    EXPECT_FALSE(FromClassRecord(Record({{"isRateUs", std::int32_t{1}}}), &why));
    EXPECT_FALSE(FromClassRecord(Record({{"inHouseFileId", std::int32_t{1}}}), &why));
    // The member is valid here, so only the class name can cause the refusal.
    EXPECT_FALSE(FromClassRecord(Record({{"timesPlayed", 4}}, "CharacterData"), &why));
    EXPECT_NE(why.find("CharacterData"), std::string::npos);

    // A stream whose root is a string is not a game record.
    EXPECT_FALSE(ReadGameDataStream(engine::nrbf::WriteString("{}"), &why));
    EXPECT_FALSE(why.empty());
}

TEST(GameDataJson, KeysInMemberOrderAndRoundTrip) {
    GameData d;
    d.inHouseFileId = "f";
    // The exact text fixes the key order and shows that an absent string is written as null
    // instead of being left out.
    EXPECT_EQ(ToJsonText(d),
              "{\"timesPlayed\":0,\"isRateUs\":false,\"isRateUsNever\":false,\"inHouseAdNumber\":0,"
              "\"inHouseFileId\":\"f\",\"inHouseAdURL\":null,\"isInHouseAdClicked\":false}");
    std::optional<GameData> back = FromJsonText<GameData>(ToJsonText(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    // A number where text or null belongs fails the whole parse; the member does not fall back to
    // absent.
    EXPECT_FALSE(FromJsonText<GameData>("{\"inHouseAdURL\":3}"));
}

}  // namespace
}  // namespace tresselle
