#pragma once
// A small writer and reader of the [MS-NRBF] binary serialization format, limited to the two
// stream shapes our save files use:
//   (a) a root string record (BinaryObjectString);
//   (b) a root class record with member names and types (ClassWithMembersAndTypes) whose
//       members are fixed-size primitives or strings, preceded by its BinaryLibrary record.
// The writer produces one canonical byte layout. The reader also accepts what other writers of
// the format produce for these shapes (member references to strings before or after them,
// library records before any record, long length prefixes) and rejects everything else with an
// error text, null runs among class members included (the format has them in arrays only).
// Strings are UTF-8: the reader replaces ill-formed parts with U+FFFD (and notes it), the
// writer does the same, so no stream of ours holds a string that is not valid UTF-8. It never reads past the input and never sizes an allocation from a count or length
// before checking it against the bytes that remain.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

using Bytes = std::vector<std::uint8_t>;

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The two 64-bit primitives that are not plain integers; kept as their raw values.
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};
struct DateTime {
    std::int64_t raw = 0;  // ticks in the low 62 bits, the kind in the top two
    bool operator==(const DateTime&) const = default;
};

// A string member: nothing stands for a null record.
using String = std::optional<std::string>;

// One member value. The alternative decides the member's binary and primitive type:
// String is a string member, everything else a primitive of the matching width.
using Value = std::variant<bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t,
                           std::uint32_t, std::int64_t, std::uint64_t, float, double, TimeSpan, DateTime,
                           String>;

struct Member {
    std::string name;
    Value value;
};

struct ClassRecord {
    std::string className;
    std::string libraryName;
    std::vector<Member> members;  // in stream order

    // The first member of that name, or nothing.
    const Member* Find(std::string_view name) const;
};

// Whole streams. Both give an empty vector only when a text is too long for the format's
// 31-bit length (an empty vector is never a valid stream, so a reader rejects it).
Bytes WriteString(std::string_view text);
Bytes WriteClass(const ClassRecord& record);

// Appends the format's 7-bit length prefix of `length` (1 to 5 bytes).
void AppendLengthPrefix(Bytes& out, std::uint32_t length);

struct Stream {
    std::variant<std::string, ClassRecord> root;
    std::size_t size = 0;  // bytes the stream took, message end included
    // What the reader accepted but a caller should log: invalid UTF-8 it replaced, bytes or a
    // second stream after the message end.
    std::vector<std::string> notes;

    const std::string* RootString() const { return std::get_if<std::string>(&root); }
    const ClassRecord* RootClass() const { return std::get_if<ClassRecord>(&root); }
};

struct ReadResult {
    std::optional<Stream> stream;
    std::string error;  // why the bytes were rejected; empty on success

    explicit operator bool() const { return stream.has_value(); }
};

// Reads one stream from the start of `bytes`. Bytes after its message end record are not
// read (a file may hold several streams one after the other) but noted; Stream::size says where
// the next one would begin.
ReadResult Read(std::span<const std::uint8_t> bytes);

}  // namespace engine::nrbf
