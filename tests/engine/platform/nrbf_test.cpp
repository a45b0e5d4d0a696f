/*
 * Checks the reader and writer of .NET binary-formatted streams that hold one root string or one
 * class record. Expected streams are put together byte by byte and compared with the writer's
 * output, then given to the reader, so a mistake shared by both cannot cancel out. The helpers
 * build the common records, and a class record must be followed by its member values in declared
 * order. Other tests feed in variations, trailing bytes, bad UTF-8, truncations and malformed
 * streams, and expect either a value with notes or an error text.
 */
#include "engine/platform/nrbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace engine::nrbf {
namespace {

// Builds byte arrays by hand: numbers are single bytes, strings are their characters.
struct B {
    Bytes bytes;
    // Each number becomes one byte, so a four-byte integer is spelled out with its lowest byte
    // first. Returning the object lets calls be chained.
    B& operator()(std::initializer_list<int> values) {
        for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Adds the characters alone, without length or terminator; the caller writes the length byte
    // before them.
    B& operator()(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

// Header record: type 0, root id 1, header id -1, version 1.0.
B Header(int rootId = 1) { return B{}({0x00, rootId, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}); }

// Library record 12 with id `id` and the name "Lib".
B& Library(B& b, int id) { return b({0x0C, id, 0, 0, 0, 3})("Lib"); }

// Class record 5, object id 1, "Rec", members s1 (string), n (Int32), s2 (string), f (Boolean).
B& ClassRec(B& b, int libraryId) {
    // After the object id come the name length 3, the name, and the member count 4 in four bytes.
    b({0x05, 1, 0, 0, 0, 3})("Rec")({4, 0, 0, 0});
    b({2})("s1")({1})("n")({2})("s2")({1})("f");
    b({1, 0, 1, 0});  // binary types: string, primitive, string, primitive
    // Only primitive members have an entry here, so four members need just two bytes.
    b({8, 1});         // Int32, Boolean
    // The library id ends the record. The caller must append the values next, in the order s1, n,
    // s2, f.
    return b({libraryId, 0, 0, 0});
}

ClassRecord ReadClassOrFail(const Bytes& bytes) {
    ReadResult r = Read(bytes);
    EXPECT_TRUE(r) << r.error;
    // An empty record makes the caller's lookups fail with messages, where following a null root
    // would crash the test run.
    if (!r || !r.stream->RootClass()) return {};
    // The reader must have used every byte, so these inputs may not have anything after the end
    // record.
    EXPECT_EQ(r.stream->size, bytes.size());
    return *r.stream->RootClass();
}

// Finds a member by name and requires exactly the type T: an Int32 is not accepted as a UInt32. A
// miss is recorded as a failure and gives T{}, so a caller that expects T{} still fails.
template <class T>
T Get(const ClassRecord& record, std::string_view name) {
    const Member* m = record.Find(name);
    EXPECT_NE(m, nullptr) << name;
    if (!m) return T{};
    const T* v = std::get_if<T>(&m->value);
    EXPECT_NE(v, nullptr) << name << " has another type";
    return v ? *v : T{};
}

TEST(NrbfWriteString, LengthPrefixTakesOneByteUpTo127AndTwoFrom128) {
    for (std::size_t n : {std::size_t{127}, std::size_t{128}}) {
        // Two bytes are then replaced by the two of "é", so the text stays n bytes long but has n
        // - 1 characters.
        std::string text(n, 'a');
        // Multi-byte UTF-8 so the length is in bytes, not characters: "é" is two bytes.
        text.replace(0, 2, "\xC3\xA9");
        B expected = Header();
        expected({0x06, 1, 0, 0, 0});
        // 127 fits in seven bits. 128 does not: its low seven bits are 0, sent as 128 with the
        // continuation bit, and the rest is 1.
        if (n == 127)
            expected({127});
        else
            expected({128, 1});
        expected(text)({0x0B});
        EXPECT_EQ(WriteString(text), expected.bytes) << n;

        ReadResult r = Read(expected.bytes);
        ASSERT_TRUE(r) << r.error;
        ASSERT_NE(r.stream->RootString(), nullptr);
        EXPECT_EQ(*r.stream->RootString(), text);
    }
}

TEST(NrbfWriteString, LengthPrefixGroupsOfSevenBits) {
    struct Case {
        std::uint32_t length;
        Bytes prefix;
    };
    // Groups go lowest first, and all but the last have the high bit set. 300 is 2 * 128 + 44, so
    // 44 + 128 = 0xAC comes first and then 0x02. The largest length, 2147483647, is four full
    // groups and a final 7, which makes 31 bits.
    const Case cases[] = {
        {0, {0x00}},
        {300, {0xAC, 0x02}},
        {16384, {0x80, 0x80, 0x01}},
        {268435456, {0x80, 0x80, 0x80, 0x80, 0x01}},
        {2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    };
    for (const auto& c : cases) {
        Bytes out;
        // Called directly, since reaching the largest prefixes through WriteString would take
        // texts of up to 2 GiB.
        AppendLengthPrefix(out, c.length);
        EXPECT_EQ(out, c.prefix) << c.length;
    }
}

TEST(NrbfWriteClass, BytesOfTheTableLayout) {
    ClassRecord record;
    record.className = "Rec";
    record.libraryName = "Lib";
    // String{} is a null string and is written as a null record, not as a text of length 0.
    record.members = {{"s1", String{"hi"}}, {"n", std::int32_t{-2}}, {"s2", String{}}, {"f", true}};
    B expected = Header();
    // The class is object 1 and the library takes 2, which is why the first string below gets 3.
    Library(expected, 2);
    ClassRec(expected, 2);
    expected({0x06, 3, 0, 0, 0, 2})("hi");  // first string: fresh id 3
    expected({0xFE, 0xFF, 0xFF, 0xFF});      // -2
    expected({0x0A});                        // null
    expected({0x01});                        // true
    expected({0x0B});
    EXPECT_EQ(WriteClass(record), expected.bytes);

    ClassRecord back = ReadClassOrFail(expected.bytes);
    EXPECT_EQ(back.className, "Rec");
    EXPECT_EQ(back.libraryName, "Lib");
    EXPECT_EQ(Get<String>(back, "s1"), String{"hi"});
    EXPECT_EQ(Get<std::int32_t>(back, "n"), -2);
    EXPECT_EQ(Get<String>(back, "s2"), String{});
    EXPECT_TRUE(Get<bool>(back, "f"));
}

TEST(NrbfRoundTrip, EveryFixedSizePrimitive) {
    ClassRecord record;
    record.className = "All";
    record.libraryName = "Lib";
    // Many values lie outside the range of the same-sized type of other signedness: 200 read as a
    // signed byte would be -56, and 60000 as an Int16 would be -5536.
    record.members = {
        {"b", false},
        {"u8", std::uint8_t{200}},
        {"i8", std::int8_t{-100}},
        {"i16", std::int16_t{-30000}},
        {"u16", std::uint16_t{60000}},
        {"i32", std::int32_t{-2000000000}},
        {"u32", std::uint32_t{4000000000u}},
        {"i64", std::int64_t{-9000000000000000000}},
        {"u64", std::uint64_t{18000000000000000000u}},
        {"f", -0.0f},
        {"d", 1.0 / 3.0},
        {"ts", TimeSpan{123456789}},
        {"dt", DateTime{static_cast<std::int64_t>(0x4000000000000001)}},
        {"s", String{"x"}},
    };
    Bytes bytes = WriteClass(record);
    ClassRecord back = ReadClassOrFail(bytes);
    ASSERT_EQ(back.members.size(), record.members.size());
    for (std::size_t i = 0; i < record.members.size(); ++i) {
        EXPECT_EQ(back.members[i].name, record.members[i].name);
        // The variant index must survive, so a UInt8 may not come back as a wider integer of equal
        // value.
        EXPECT_EQ(back.members[i].value.index(), record.members[i].value.index()) << record.members[i].name;
    }
    // -0.0f compares equal to 0.0f, so only the sign bit shows that it was kept.
    EXPECT_TRUE(std::signbit(Get<float>(back, "f")));
    EXPECT_EQ(Get<double>(back, "d"), 1.0 / 3.0);
    EXPECT_EQ(Get<std::uint64_t>(back, "u64"), 18000000000000000000u);
    EXPECT_EQ(Get<TimeSpan>(back, "ts"), TimeSpan{123456789});
    // Writing the result again must give the same bytes, which also covers the values not compared
    // one by one, such as the DateTime with its high bit 62 set.
    EXPECT_EQ(WriteClass(back), bytes);
}

// What other writers of the format produce for the same shapes.
TEST(NrbfRead, AcceptsTheVariationsOfOtherWriters) {
    {  // the second string refers back to the first one's record; other ids than ours
        B b = Header();
        Library(b, 7);
        ClassRec(b, 7);
        // s1 is string object 9 with "abc", and n is 5.
        b({0x06, 9, 0, 0, 0, 3})("abc")({5, 0, 0, 0});
        // Record 9 is a reference to object 9, so s2 gets the same text; then come false and the
        // end record.
        b({0x09, 9, 0, 0, 0})({0})({0x0B});
        ClassRecord r = ReadClassOrFail(b.bytes);
        EXPECT_EQ(Get<String>(r, "s1"), String{"abc"});
        EXPECT_EQ(Get<String>(r, "s2"), String{"abc"});
        EXPECT_EQ(Get<std::int32_t>(r, "n"), 5);
        EXPECT_FALSE(Get<bool>(r, "f"));
    }
    {  // library record just before the string member that follows it, root string after a library
        B b = Header();
        b({0x0C, 4, 0, 0, 0, 1})("L");
        b({0x06, 1, 0, 0, 0, 2})("ok")({0x0B});
        ReadResult r = Read(b.bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(*r.stream->RootString(), "ok");

        B c = Header();
        Library(c, 2);
        ClassRec(c, 2);
        // This library record stands where the value of s1 is due. It must be taken in without
        // using up a member, or each later value would shift by one.
        Library(c, 3);
        c({0x06, 5, 0, 0, 0, 1})("x")({1, 0, 0, 0})({0x0A})({1})({0x0B});
        ClassRecord rc = ReadClassOrFail(c.bytes);
        EXPECT_EQ(Get<String>(rc, "s1"), String{"x"});
        EXPECT_EQ(Get<String>(rc, "s2"), String{});
    }
    {  // a 200-byte text with a two-byte prefix, and a five-byte prefix for a short name
        std::string longText(200, 'q');
        B b = Header();
        // 200 is 1 * 128 + 72, so the prefix is 72 + 128 = 0xC8 and then 0x01.
        b({0x06, 1, 0, 0, 0, 0xC8, 0x01})(longText)({0x0B});
        ReadResult r = Read(b.bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(*r.stream->RootString(), longText);

        B c = Header();
        // The length is 3, padded with empty groups to five bytes. Prefixes longer than necessary
        // are accepted up to that size; six bytes are refused in the malformed cases below.
        c({0x06, 1, 0, 0, 0, 0x83, 0x80, 0x80, 0x80, 0x00})("abc")({0x0B});
        r = Read(c.bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(*r.stream->RootString(), "abc");
    }
}

// A member may refer to a string that the stream defines after the record that holds it.
TEST(NrbfRead, MemberReferencesMayPointForward) {
    B b = Header();
    Library(b, 2);
    ClassRec(b, 2);
    // Nothing has defined object 9 yet, so the reader has to keep both references open until the
    // later records are read.
    b({0x09, 9, 0, 0, 0})({3, 0, 0, 0})({0x09, 9, 0, 0, 0})({1});  // s1 and s2 both name object 9
    b({0x0C, 4, 0, 0, 0, 1})("L");                                 // a library may come between
    // Object 10 is referred to by no member, and such a string is not an error.
    b({0x06, 9, 0, 0, 0, 5})("later")({0x06, 10, 0, 0, 0, 6})("unused")({0x0B});
    ClassRecord r = ReadClassOrFail(b.bytes);
    EXPECT_EQ(Get<String>(r, "s1"), String{"later"});
    EXPECT_EQ(Get<String>(r, "s2"), String{"later"});
    EXPECT_EQ(Get<std::int32_t>(r, "n"), 3);
    EXPECT_TRUE(Get<bool>(r, "f"));

    B never = Header();
    Library(never, 2);
    ClassRec(never, 2);
    // Only object 8 follows, so the reference is still open at the end and the error must name 9.
    never({0x09, 9, 0, 0, 0})({3, 0, 0, 0})({0x0A})({1})({0x06, 8, 0, 0, 0, 1})("x")({0x0B});
    ReadResult bad = Read(never.bytes);
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("refers to 9"), std::string::npos) << bad.error;
}

// Runs of nulls (records 13 and 14) stand for array elements; a class member has its own null.
TEST(NrbfRead, NullRunsAreNotClassMembers) {
    // Class with members a (string), b (string), n (Int32).
    auto make = [](std::initializer_list<int> nulls) {
        B b = Header();
        Library(b, 2);
        // C has three members, and the next line gives their types: string, string, primitive
        // Int32, then library 2.
        b({0x05, 1, 0, 0, 0, 1})("C")({3, 0, 0, 0})({1})("a")({1})("b")({1})("n");
        b({1, 1, 0})({8})({2, 0, 0, 0});
        // The records passed in take the place of a and b; n is always 7.
        b(nulls)({7, 0, 0, 0})({0x0B});
        return b.bytes;
    };
    ClassRecord r = ReadClassOrFail(make({0x0A, 0x0A}));
    EXPECT_EQ(Get<String>(r, "a"), String{});
    EXPECT_EQ(Get<String>(r, "b"), String{});
    EXPECT_EQ(Get<std::int32_t>(r, "n"), 7);
    // Each input would supply exactly two nulls if runs counted as members: a run of 2 with a
    // one-byte count, the same with a four-byte count, and a run of 1 plus an ordinary null. The
    // refusal must therefore come from the run itself and not from a wrong number of values.
    for (const Bytes& bytes : {make({0x0D, 2}), make({0x0E, 2, 0, 0, 0}), make({0x0D, 1, 0x0A})}) {
        ReadResult bad = Read(bytes);
        EXPECT_FALSE(bad);
        EXPECT_NE(bad.error.find("null run"), std::string::npos) << bad.error;
    }
}

// Bytes after the message end are not read but never pass unseen.
TEST(NrbfRead, WhatFollowsTheEndIsNoted) {
    const Bytes one = WriteString("first");
    Bytes garbage = one;
    garbage.insert(garbage.end(), {'x', 'y', 'z'});
    Bytes two = one;
    const Bytes second = WriteString("second");
    two.insert(two.end(), second.begin(), second.end());
    struct Case {
        Bytes bytes;
        const char* note;  // nullptr: none
    };
    // The note tells stray bytes, which it counts, from a second valid stream.
    const Case cases[] = {{one, nullptr}, {garbage, "3 bytes after the end"}, {two, "another stream follows"}};
    for (const auto& c : cases) {
        ReadResult r = Read(c.bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(*r.stream->RootString(), "first");
        // The size covers only the first stream, so a caller can find where the rest begins.
        EXPECT_EQ(r.stream->size, one.size());
        if (!c.note) {
            EXPECT_TRUE(r.stream->notes.empty());
            continue;
        }
        ASSERT_EQ(r.stream->notes.size(), 1u);
        EXPECT_NE(r.stream->notes[0].find(c.note), std::string::npos) << r.stream->notes[0];
    }
}

// Strings are UTF-8: each ill-formed part reads as U+FFFD, and nothing else is ever written.
TEST(NrbfStrings, InvalidUtf8IsReplacedOnReadAndNeverWritten) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string raw;
        std::string read;
    };
    // Bytes that cannot begin or continue a character are replaced one by one, so the overlong
    // pair gives two marks. A valid start that breaks off gives a single mark for the whole part,
    // as with E2 82. Some literals are split because a hex escape would otherwise swallow the
    // letter after it.
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xF0\x9F\x92\x87", "caf\xC3\xA9 \xF0\x9F\x92\x87"},  // valid stays
        {"a\xFF" "b", "a" + fffd + "b"},
        {"\xC0\xAF", fffd + fffd},                          // overlong: two bad bytes
        {"\xED\xA0\x80", fffd + fffd + fffd},              // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"x\xE2\x82", "x" + fffd},                          // cut short: one maximal part
        {"\xE2\x82" "A", fffd + "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        B b = Header();
        // A single length byte is enough because every raw text is shorter than 128 bytes.
        b({0x06, 1, 0, 0, 0, static_cast<int>(c.raw.size())})(c.raw)({0x0B});
        ReadResult r = Read(b.bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(*r.stream->RootString(), c.read);
        // A note appears exactly when something was replaced.
        EXPECT_EQ(r.stream->notes.empty(), c.raw == c.read);
        // Written straight from a bad text, the stream holds what a reader makes of it.
        EXPECT_EQ(WriteString(c.raw), WriteString(c.read));

        ClassRecord record;
        record.className = "C";
        record.libraryName = "L";
        record.members = {{"s", String{c.raw}}};
        ReadResult back = Read(WriteClass(record));
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(Get<String>(*back.stream->RootClass(), "s"), String{c.read});
        // The writer has already put in the replacement marks, so the reader finds valid text and
        // has nothing to note.
        EXPECT_TRUE(back.stream->notes.empty());
    }
}

TEST(NrbfRead, EveryTruncationIsRejected) {
    ClassRecord record;
    record.className = "GameData";
    record.libraryName = "Lib";
    record.members = {{"n", std::int32_t{1}}, {"s", String{"text"}}, {"t", String{}}, {"f", true}};
    for (const Bytes& full : {WriteClass(record), WriteString("hello")}) {
        // The whole stream must read first; otherwise the refusals of its prefixes would prove
        // nothing.
        ASSERT_TRUE(Read(full));
        // Goes from no bytes to all but the last, so a stream that lacks only its end record is
        // refused as well.
        for (std::size_t n = 0; n < full.size(); ++n) {
            ReadResult r = Read(std::span(full.data(), n));
            EXPECT_FALSE(r) << "prefix of " << n << " bytes";
            EXPECT_FALSE(r.error.empty());
        }
    }
}

TEST(NrbfRead, RejectsMalformedStreams) {
    // The arguments start at the length prefix of root string 1: {1, 'a', 0x0A} is the text "a"
    // and a null record, with no end.
    auto stringStream = [](std::initializer_list<int> afterType) {
        B b = Header();
        return b({0x06, 1, 0, 0, 0})(afterType).bytes;
    };
    // A well-formed tail is {0x0A, 0, 0, 0, 0, 0x0A, 0, 0x0B}: null, n = 0, null, false, end. The
    // rows depart from it in one place, or pass a library id other than the defined 2.
    auto classWith = [](int libraryId, std::initializer_list<int> values) {
        B b = Header();
        Library(b, 2);
        ClassRec(b, libraryId);
        return b(values).bytes;
    };
    B badVersion = B{}({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0})({0x06, 1, 0, 0, 0, 0, 0x0B});
    // The header announces object 2 as the root, but the only string is object 1.
    B otherRoot = Header(2);
    otherRoot({0x06, 1, 0, 0, 0, 0, 0x0B});
    B nullRoot = Header();
    nullRoot({0x0A, 0x0B});
    B arrayRoot = Header();
    arrayRoot({0x11, 1, 0, 0, 0, 0, 0, 0, 0, 0x0B});
    B hugeCount = Header();
    Library(hugeCount, 2);
    // The count reads as 2147483647 while a handful of bytes remain. The reader must refuse it by
    // comparing with what is left, before it makes room for that many members.
    hugeCount({0x05, 1, 0, 0, 0, 1})("C")({0xFF, 0xFF, 0xFF, 0x7F, 1})("a")({1, 2, 0, 0, 0, 0x0A, 0x0B});
    B classMember = Header();
    Library(classMember, 2);
    // Member a has binary type 4, a class, which brings its own name "D" and library id before the
    // record's library id.
    classMember({0x05, 1, 0, 0, 0, 1})("C")({1, 0, 0, 0, 1})("a")({4, 1})("D")({2, 0, 0, 0})({2, 0, 0, 0});
    B charMember = Header();
    Library(charMember, 2);
    // Here a is a primitive of type 3, a char, and the value 'x' follows, so the member's type is
    // the only ground for refusal.
    charMember({0x05, 1, 0, 0, 0, 1})("C")({1, 0, 0, 0, 1})("a")({0, 3})({2, 0, 0, 0})({'x', 0x0B});

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a stream", B{}("{\"json\":true}").bytes},
        {"version 2.0", badVersion.bytes},
        {"length prefix of six bytes", stringStream({0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'a', 0x0B})},
        {"length beyond 31 bits", stringStream({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a', 0x0B})},
        {"length beyond the bytes", stringStream({0x0A, 'a', 'b', 'c', 0x0B})},
        {"null record after the root", stringStream({1, 'a', 0x0A, 0x0B})},
        {"class record after the root", stringStream({1, 'a', 0x05, 2, 0, 0, 0, 0, 0x0B})},
        {"string id of the root reused after it", stringStream({1, 'a', 0x06, 1, 0, 0, 0, 0, 0x0B})},
        {"no message end", stringStream({1, 'a', 0x0A})},
        {"root id differs from header", otherRoot.bytes},
        {"null root", nullRoot.bytes},
        {"array root", arrayRoot.bytes},
        {"unknown library id", classWith(3, {0x0A, 0, 0, 0, 0, 0x0A, 0, 0x0B})},
        {"boolean holding 2", classWith(2, {0x0A, 0, 0, 0, 0, 0x0A, 2, 0x0B})},
        {"typed primitive for a string", classWith(2, {0x08, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0x0B})},
        {"reference to the class itself", classWith(2, {0x09, 1, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0x0B})},
        {"reference to an unknown id", classWith(2, {0x09, 8, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0x0B})},
        {"string id reused", classWith(2, {0x06, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0x0B})},
        {"string id 0", classWith(2, {0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0x0B})},
        {"class record for a string", classWith(2, {0x05, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x0B})},
        {"member count beyond the bytes", hugeCount.bytes},
        {"class-typed member", classMember.bytes},
        {"char primitive", charMember.bytes},
    };
    for (const auto& c : cases) {
        ReadResult r = Read(c.bytes);
        EXPECT_FALSE(r) << c.what;
        // A refusal without a text would leave the caller nothing to report, so both are required.
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(NrbfRead, ReadsTheFirstOfSeveralStreams) {
    Bytes two = WriteString("first");
    Bytes second = WriteString("second");
    // Taken before the second stream is appended, while the vector still holds only the first.
    const std::size_t firstSize = two.size();
    two.insert(two.end(), second.begin(), second.end());
    ReadResult r = Read(two);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(*r.stream->RootString(), "first");
    EXPECT_EQ(r.stream->size, firstSize);
    // The size of one stream is the offset of the next, so a caller can walk through joined
    // streams by skipping that many bytes each time.
    ReadResult next = Read(std::span(two).subspan(r.stream->size));
    ASSERT_TRUE(next) << next.error;
    EXPECT_EQ(*next.stream->RootString(), "second");
}

}  // namespace
}  // namespace engine::nrbf
