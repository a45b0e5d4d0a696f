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
    B& operator()(std::initializer_list<int> values) {
        for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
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
    b({0x05, 1, 0, 0, 0, 3})("Rec")({4, 0, 0, 0});
    b({2})("s1")({1})("n")({2})("s2")({1})("f");
    b({1, 0, 1, 0});  // binary types: string, primitive, string, primitive
    b({8, 1});         // Int32, Boolean
    return b({libraryId, 0, 0, 0});
}

ClassRecord ReadClassOrFail(const Bytes& bytes) {
    ReadResult r = Read(bytes);
    EXPECT_TRUE(r) << r.error;
    if (!r || !r.stream->RootClass()) return {};
    EXPECT_EQ(r.stream->size, bytes.size());
    return *r.stream->RootClass();
}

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
        std::string text(n, 'a');
        // Multi-byte UTF-8 so the length is in bytes, not characters: "é" is two bytes.
        text.replace(0, 2, "\xC3\xA9");
        B expected = Header();
        expected({0x06, 1, 0, 0, 0});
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
    const Case cases[] = {
        {0, {0x00}},
        {300, {0xAC, 0x02}},
        {16384, {0x80, 0x80, 0x01}},
        {268435456, {0x80, 0x80, 0x80, 0x80, 0x01}},
        {2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    };
    for (const auto& c : cases) {
        Bytes out;
        AppendLengthPrefix(out, c.length);
        EXPECT_EQ(out, c.prefix) << c.length;
    }
}

TEST(NrbfWriteClass, BytesOfTheTableLayout) {
    ClassRecord record;
    record.className = "Rec";
    record.libraryName = "Lib";
    record.members = {{"s1", String{"hi"}}, {"n", std::int32_t{-2}}, {"s2", String{}}, {"f", true}};
    B expected = Header();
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
        EXPECT_EQ(back.members[i].value.index(), record.members[i].value.index()) << record.members[i].name;
    }
    EXPECT_TRUE(std::signbit(Get<float>(back, "f")));
    EXPECT_EQ(Get<double>(back, "d"), 1.0 / 3.0);
    EXPECT_EQ(Get<std::uint64_t>(back, "u64"), 18000000000000000000u);
    EXPECT_EQ(Get<TimeSpan>(back, "ts"), TimeSpan{123456789});
    EXPECT_EQ(WriteClass(back), bytes);
}

// What other writers of the format produce for the same shapes.
TEST(NrbfRead, AcceptsTheVariationsOfOtherWriters) {
    {  // the second string refers back to the first one's record; other ids than ours
        B b = Header();
        Library(b, 7);
        ClassRec(b, 7);
        b({0x06, 9, 0, 0, 0, 3})("abc")({5, 0, 0, 0});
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
        Library(c, 3);
        c({0x06, 5, 0, 0, 0, 1})("x")({1, 0, 0, 0})({0x0A})({1})({0x0B});
        ClassRecord rc = ReadClassOrFail(c.bytes);
        EXPECT_EQ(Get<String>(rc, "s1"), String{"x"});
        EXPECT_EQ(Get<String>(rc, "s2"), String{});
    }
    {  // a 200-byte text with a two-byte prefix, and a five-byte prefix for a short name
        std::string longText(200, 'q');
        B b = Header();
        b({0x06, 1, 0, 0, 0, 0xC8, 0x01})(longText)({0x0B});
        ReadResult r = Read(b.bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(*r.stream->RootString(), longText);

        B c = Header();
        c({0x06, 1, 0, 0, 0, 0x83, 0x80, 0x80, 0x80, 0x00})("abc")({0x0B});
        r = Read(c.bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(*r.stream->RootString(), "abc");
    }
}

TEST(NrbfRead, NullRunsStandForConsecutiveStringMembers) {
    // Class with members a (string), b (string), n (Int32).
    auto make = [](std::initializer_list<int> nullRun) {
        B b = Header();
        Library(b, 2);
        b({0x05, 1, 0, 0, 0, 1})("C")({3, 0, 0, 0})({1})("a")({1})("b")({1})("n");
        b({1, 1, 0})({8})({2, 0, 0, 0});
        b(nullRun)({7, 0, 0, 0})({0x0B});
        return b.bytes;
    };
    for (const Bytes& bytes : {make({0x0D, 2}), make({0x0E, 2, 0, 0, 0}), make({0x0A, 0x0A})}) {
        ClassRecord r = ReadClassOrFail(bytes);
        EXPECT_EQ(Get<String>(r, "a"), String{});
        EXPECT_EQ(Get<String>(r, "b"), String{});
        EXPECT_EQ(Get<std::int32_t>(r, "n"), 7);
    }
    // A run longer than the string members would swallow the integer: rejected.
    EXPECT_FALSE(Read(make({0x0D, 3})));
    EXPECT_FALSE(Read(make({0x0E, 0xFF, 0xFF, 0xFF, 0x7F})));
    EXPECT_FALSE(Read(make({0x0D, 0})));
    EXPECT_FALSE(Read(make({0x0E, 0, 0, 0, 0})));
}

TEST(NrbfRead, EveryTruncationIsRejected) {
    ClassRecord record;
    record.className = "GameData";
    record.libraryName = "Lib";
    record.members = {{"n", std::int32_t{1}}, {"s", String{"text"}}, {"t", String{}}, {"f", true}};
    for (const Bytes& full : {WriteClass(record), WriteString("hello")}) {
        ASSERT_TRUE(Read(full));
        for (std::size_t n = 0; n < full.size(); ++n) {
            ReadResult r = Read(std::span(full.data(), n));
            EXPECT_FALSE(r) << "prefix of " << n << " bytes";
            EXPECT_FALSE(r.error.empty());
        }
    }
}

TEST(NrbfRead, RejectsMalformedStreams) {
    auto stringStream = [](std::initializer_list<int> afterType) {
        B b = Header();
        return b({0x06, 1, 0, 0, 0})(afterType).bytes;
    };
    auto classWith = [](int libraryId, std::initializer_list<int> values) {
        B b = Header();
        Library(b, 2);
        ClassRec(b, libraryId);
        return b(values).bytes;
    };
    B badVersion = B{}({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0})({0x06, 1, 0, 0, 0, 0, 0x0B});
    B otherRoot = Header(2);
    otherRoot({0x06, 1, 0, 0, 0, 0, 0x0B});
    B nullRoot = Header();
    nullRoot({0x0A, 0x0B});
    B arrayRoot = Header();
    arrayRoot({0x11, 1, 0, 0, 0, 0, 0, 0, 0, 0x0B});
    B hugeCount = Header();
    Library(hugeCount, 2);
    hugeCount({0x05, 1, 0, 0, 0, 1})("C")({0xFF, 0xFF, 0xFF, 0x7F, 1})("a")({1, 2, 0, 0, 0, 0x0A, 0x0B});
    B classMember = Header();
    Library(classMember, 2);
    classMember({0x05, 1, 0, 0, 0, 1})("C")({1, 0, 0, 0, 1})("a")({4, 1})("D")({2, 0, 0, 0})({2, 0, 0, 0});
    B charMember = Header();
    Library(charMember, 2);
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
        {"trailing record", stringStream({1, 'a', 0x06, 2, 0, 0, 0, 0, 0x0B})},
        {"library after the root", stringStream({1, 'a', 0x0C, 2, 0, 0, 0, 0, 0x0B})},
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
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(NrbfRead, ReadsTheFirstOfSeveralStreams) {
    Bytes two = WriteString("first");
    Bytes second = WriteString("second");
    const std::size_t firstSize = two.size();
    two.insert(two.end(), second.begin(), second.end());
    ReadResult r = Read(two);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(*r.stream->RootString(), "first");
    EXPECT_EQ(r.stream->size, firstSize);
    ReadResult next = Read(std::span(two).subspan(r.stream->size));
    ASSERT_TRUE(next) << next.error;
    EXPECT_EQ(*next.stream->RootString(), "second");
}

}  // namespace
}  // namespace engine::nrbf
