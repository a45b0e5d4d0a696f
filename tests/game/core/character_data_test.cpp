/*
 * Pins down the JSON text form of CharacterData and HairData: the exact bytes written, the
 * defaults filled in on reading and the input that is refused. ToJsonText and FromJsonText are the
 * pair under test; a failed read gives an empty optional and a reason in `why`. The later tests
 * hold this direct path against a route through a Json document, with ToJson and DumpCompact for
 * writing and ParseJson and FromJson for reading, and demand the same text, records and reasons.
 */
#include "game/core/character_data.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "record_samples.h"

namespace tresselle {
namespace {

TEST(CharacterDataJson, NewRecordIsCompactWithKeysInFieldOrder) {
    EXPECT_EQ(ToJsonText(CharacterData{}),
              "{\"isCharacterDataUpdate\":false,\"isDressIdUpdate\":false,\"dressID\":0,"
              "\"isNecklaceIdUpdate\":false,\"neckLaceID\":0,\"isSunglassIdUpdate\":false,\"sunGlassID\":0,"
              "\"sunglassSortingOrder\":28,\"isHatIdUpdate\":false,\"hatID\":0,\"isEyebrowIdUpdate\":false,"
              "\"eyeBrowID\":0,\"isEyeShadowUpdate\":false,\"eyeShadowID\":0,\"isEyeLashIdUpdate\":false,"
              "\"eyeLashID\":0,\"isRoseMakeupUpdate\":false,\"roseMakeUpID\":0,\"isLipsticIdUpdate\":false,"
              "\"lipstickID\":0,\"hairDatas\":[]}");
}

TEST(CharacterDataJson, StrandKeysAndShortFloatText) {
    HairData h;
    h.hairID = 3;
    h.isRenderEnable = true;
    // Enums are written as their numbers: CurlHair as 2 and Flip as 1. Renumbering an enum would
    // therefore give saved records another meaning.
    h.hairType = HairType::CurlHair;
    h.hairOrientationType = HairOrientationType::Flip;
    h.hairSize = {1.0f, 0.5f, 1.0f};
    h.hairRotation = {0.0f, 0.0f, 180.0f};
    h.hairPosition = {0.1f, -2.25f, 0.0f};
    h.hairColor = {1.0f, 0.2f, 0.3f, 1.0f};
    h.hairOrderLayer = 12;
    h.yScale = 0.7f;
    EXPECT_EQ(ToJsonText(h),
              "{\"hairID\":3,\"isRenderEnable\":true,\"hairType\":2,\"hairOrientationType\":1,"
              "\"hairSize\":{\"x\":1.0,\"y\":0.5,\"z\":1.0},\"hairRotation\":{\"x\":0.0,\"y\":0.0,\"z\":180.0},"
              "\"hairPosition\":{\"x\":0.1,\"y\":-2.25,\"z\":0.0},\"hairColor\":{\"r\":1.0,\"g\":0.2,\"b\":0.3,"
              "\"a\":1.0},\"hairOrderLayer\":12,\"yScale\":0.7}");
}

TEST(CharacterDataJson, FullRecordRoundTrips) {
    CharacterData c = testing::SampleCharacter(60);
    std::string why;
    std::optional<CharacterData> back = FromJsonText<CharacterData>(ToJsonText(c), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, c);

    CharacterData empty = testing::SampleCharacter(0);
    std::string text = ToJsonText(empty);
    EXPECT_NE(text.find("\"hairDatas\":[]"), std::string::npos);
    back = FromJsonText<CharacterData>(text, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, empty);
    EXPECT_TRUE(back->hairDatas.empty());
}

TEST(CharacterDataJson, AwkwardFloatsReadBackBitForBit) {
    // The values sit at the edges of float: 1.4e-45 is the smallest subnormal, 3.4e38 is close to
    // the maximum, and 16777217 is not representable and becomes 16777216 before the test starts.
    const float values[] = {0.1f, 1e-7f, 3.4e38f, -0.0f, 1.0f / 3.0f, 1.17549435e-38f, 1.4e-45f, -123456.789f,
                            16777217.0f, 0.3f};
    for (float v : values) {
        CharacterData c;
        HairData h;
        h.yScale = v;
        h.hairSize = {v, -v, v * 0.5f};
        h.hairColor = {v, v, v, v};
        c.hairDatas.push_back(h);
        std::string why;
        std::optional<CharacterData> back = FromJsonText<CharacterData>(ToJsonText(c), &why);
        ASSERT_TRUE(back) << v << ": " << why;
        const HairData& b = back->hairDatas.at(0);
        // Bits are compared because == takes -0.0 and 0.0 as equal and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(b.yScale), std::bit_cast<std::uint32_t>(v)) << ToJsonText(c);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(b.hairSize.y), std::bit_cast<std::uint32_t>(-v));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(b.hairSize.z), std::bit_cast<std::uint32_t>(v * 0.5f));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(b.hairColor.a), std::bit_cast<std::uint32_t>(v));
    }
    // The text is the short form, not the float widened to double.
    HairData h;
    h.yScale = 0.1f;
    // The closing brace is part of the search, so a longer text such as 0.10000000149 would not
    // match; yScale is the last key of a strand.
    EXPECT_NE(ToJsonText(h).find("\"yScale\":0.1}"), std::string::npos) << ToJsonText(h);
}

TEST(CharacterDataJson, MissingKeysTakeDefaultsAndUnknownKeysAreIgnored) {
    std::string why;
    std::optional<CharacterData> c = FromJsonText<CharacterData>("{}", &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(*c, CharacterData{});
    EXPECT_EQ(c->sunglassSortingOrder, 28);

    c = FromJsonText<CharacterData>(
        "{\"hatID\":4,\"somethingNew\":[1,{\"a\":null}],\"hairDatas\":[{},{\"hairID\":1,\"yScale\":2,"
        "\"hairSize\":{\"y\":0.5},\"extra\":true}]}",
        &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->hatID, 4);
    // An id does not switch on its flag: hatID is 4 here, yet the missing isHatIdUpdate stays at
    // false.
    EXPECT_FALSE(c->isHatIdUpdate);
    ASSERT_EQ(c->hairDatas.size(), 2u);
    EXPECT_EQ(c->hairDatas[0], HairData{});
    EXPECT_EQ(c->hairDatas[1].hairID, 1);
    EXPECT_EQ(c->hairDatas[1].yScale, 2.0f);  // an integer is a fine float
    // Components are filled in one by one: with y given alone, x and z take 0.
    EXPECT_EQ(c->hairDatas[1].hairSize, glm::vec3(0.0f, 0.5f, 0.0f));
}

TEST(CharacterDataJson, WrongTypesMakeTheRecordUnreadable) {
    // Integers are strict: 1.5 and even 2.0 are refused, and 4294967296 is refused instead of
    // wrapping to 0. Floats have a range too, as 1e39 lies beyond the largest float, about 3.4e38.
    // One bad value deep in a strand makes the whole record unreadable, so a half-read look cannot
    // reach the caller.
    const char* cases[] = {
        "",
        "not json",
        "{\"dressID\":3",
        "[]",
        "\"text\"",
        "{\"dressID\":\"3\"}",
        "{\"dressID\":1.5}",
        "{\"dressID\":null}",
        "{\"dressID\":4294967296}",
        "{\"dressID\":-2147483649}",
        "{\"isHatIdUpdate\":1}",
        "{\"hairDatas\":{}}",
        "{\"hairDatas\":[1]}",
        "{\"hairDatas\":[{\"hairSize\":[1,2,3]}]}",
        "{\"hairDatas\":[{\"hairColor\":{\"r\":\"x\"}}]}",
        "{\"hairDatas\":[{\"yScale\":1e39}]}",
        "{\"hairDatas\":[{\"hairType\":2.0}]}",
        "{\"hairDatas\":[{},{\"isRenderEnable\":\"yes\"}]}",
    };
    for (const char* text : cases) {
        std::string why;
        EXPECT_FALSE(FromJsonText<CharacterData>(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    std::string why;
    FromJsonText<CharacterData>("{\"hairDatas\":[{},{\"isRenderEnable\":\"yes\"}]}", &why);
    // The reason has to lead to the culprit: [1] is the second strand, after an empty valid one.
    EXPECT_NE(why.find("hairDatas'[1]"), std::string::npos) << why;
    EXPECT_NE(why.find("isRenderEnable"), std::string::npos) << why;
}

TEST(CharacterDataJson, ExtremeIntegersRoundTrip) {
    CharacterData c;
    c.dressID = -2147483647 - 1;
    c.hatID = 2147483647;
    c.hairDatas.push_back(HairData{});
    c.hairDatas[0].hairType = static_cast<HairType>(9);  // kept as stored, even if unknown today
    std::optional<CharacterData> back = FromJsonText<CharacterData>(ToJsonText(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c);
}

}  // namespace
}  // namespace tresselle

namespace tresselle {
namespace {

// The direct writer and reader against the document they stand in for: the same bytes for
// The fast float text must be the document's, digit for digit: halfway cases (where rounding
// rules differ), subnormals, whole numbers, both layouts, and a sweep across every exponent.
TEST(CharacterDataJson, FloatTextIsTheDocumentsText) {
    auto same = [](float v) {
        char buf[64];
        const std::string fast(buf, WriteFloatText(buf, v));
        const std::string document = DumpCompact(Json(v));
        EXPECT_EQ(fast, document) << std::bit_cast<std::uint32_t>(v);
        return fast == document;
    };
    const float cases[] = {0.0f, -0.0f, 0.000244140625f, 0.0024414063f, 0.12695313f, -0.24414063f,
                           0.5f, 0.1f, 1.0f / 3.0f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, 16777216.0f,
                           16777217.0f, 123456.7f, 1234567.0f, 1e7f, 9.999999e-5f, 1e-4f, -2.5e-7f, 1e20f,
                           std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    for (float v : cases) same(v);
    int failures = 0;
    // The counter has 64 bits because a 32-bit one would wrap and stay below 2^32 for good. In
    // steps of 4093 it visits about a million bit patterns, some 2049 for each exponent and sign,
    // and it stops after five failures to keep the output short.
    for (std::uint64_t bits = 0; bits < (1ull << 32) && failures < 5; bits += 4093)
        failures += !same(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

// records full of awkward floats (negative zero, tiny, huge, non-finite, many digits), the same
// record back, and texts laid out any other way still read as the document reads them.
TEST(CharacterDataJson, DirectTextIsTheDocumentsTextAndReadsTheSame) {
    CharacterData c = testing::SampleCharacter(300);
    const float awkward[] = {-0.0f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, 0.1f, 1.0f / 3.0f, 123456789.0f,
                             -2.5e-7f, 1e20f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    int k = 0;
    for (HairData& h : c.hairDatas) {
        h.hairSize.x = awkward[k % std::size(awkward)];
        // The steps through the 11 values differ, so the two fields get different pairings: strand
        // 0 has entries 0 and 3, strand 1 has entries 1 and 10. With 300 strands each value turns
        // up in both fields.
        h.hairColor.a = awkward[(k * 7 + 3) % std::size(awkward)];
        // Odd strands count up from the smallest int and even ones down from the largest, so the
        // ids stay in range.
        h.hairID = k % 2 ? std::numeric_limits<int>::min() + k : std::numeric_limits<int>::max() - k;
        ++k;
    }
    c.dressID = -12;
    const std::string direct = ToJsonText(c);
    // Non-finite values are checked for equal text alone: JSON has no number for them, and NaN is
    // not equal to itself, so they are replaced before the record is read back.
    EXPECT_EQ(direct, DumpCompact(ToJson(c)));

    // Without non-finite values the text reads back to the record it came from.
    for (HairData& h : c.hairDatas) {
        if (!std::isfinite(h.hairSize.x)) h.hairSize.x = 0.5f;
        if (!std::isfinite(h.hairColor.a)) h.hairColor.a = 0.25f;
    }
    const std::string text = ToJsonText(c);
    ASSERT_EQ(text, DumpCompact(ToJson(c)));
    const auto back = FromJsonText<CharacterData>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c);
    // Strand 0 holds -0.0, whose sign the record comparison above cannot see.
    EXPECT_EQ(std::signbit(back->hairDatas[0].hairSize.x), std::signbit(c.hairDatas[0].hairSize.x));

    // Other layouts of the same record, and broken ones, give what the document reader gives.
    const std::string pretty = ToJson(c).dump(2);
    auto viaDocument = [](const std::string& t) {
        std::string why;
        std::optional<CharacterData> r;
        if (auto j = ParseJson(t, why)) {
            CharacterData d;
            if (FromJson(*j, d, why)) r = d;
        }
        return std::pair{r, why};
    };
    // The replaced lengths must match the text: "dressID":-12 is 13 characters and "yScale": is 9.
    // In the last case the old number becomes the value of an unknown key q, so the text stays
    // well formed apart from the range of 1e999.
    const std::string cases[] = {
        pretty,
        text.substr(0, text.size() - 1),                                     // cut short
        text + " ",                                                          // trailing space
        R"({"hatID":3,"dressID":2})",                                        // other keys, other order
        std::string(text).replace(text.find("\"dressID\":-12"), 13, "\"dressID\":1.5"),    // wrong type
        std::string(text).replace(text.find("\"dressID\":-12"), 13, "\"dressID\":012"),    // not JSON
        std::string(text).replace(text.find("\"yScale\":"), 9, "\"yScale\":1e999,\"q\":"),  // out of range
    };
    for (const std::string& t : cases) {
        SCOPED_TRACE(t.substr(0, 60));
        std::string why;
        const auto direct = FromJsonText<CharacterData>(t, &why);
        const auto [expected, expectedWhy] = viaDocument(t);
        // Both readers must agree on success before either result is dereferenced; on failure
        // their reasons must match word for word.
        ASSERT_EQ(direct.has_value(), expected.has_value());
        if (direct) EXPECT_EQ(*direct, *expected);
        else EXPECT_EQ(why, expectedWhy);
    }
}

}  // namespace
}  // namespace tresselle
