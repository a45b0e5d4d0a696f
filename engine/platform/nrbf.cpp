/*
 * Writes and reads a small part of the .NET binary serialization format: a stream whose root is
 * one string or one class with primitive and string members. The writers append a header, the
 * root's records and an end mark to a byte buffer, and hand back an empty buffer on failure.
 * Reading goes through a single-use Reader that moves one position forward through the bytes,
 * checks each length before use and stops at the first error. String members may point at strings
 * that come later, so those are filled in once the end mark has been reached.
 */
#include "engine/platform/nrbf.h"

#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <type_traits>

#include "engine/core/bit_cast.h"
#include "engine/platform/utf8.h"

namespace engine::nrbf {
namespace {

// The ids this writer gives out. The root, string or class, carries 1, as the header promises; the
// library takes 2 and member strings count up from 3, so no two objects share an id, which our
// reader would refuse.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstStringId = 3;
// The format counts lengths in signed 32-bit integers, so 2147483647 is the limit, and it still
// fits a five-byte length prefix.
constexpr std::uint32_t kMaxLength = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());

// ---------------------------------------------------------------------------------------------
// Writing

template <class T>
void AppendLittle(Bytes& out, T value) {
    // Floating-point values have to come in as their bit patterns (see AppendValue), since
    // shifting needs an integer.
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    // Unsigned, so that negative values shift as plain bits. The int32 258 gives 02 01 00 00, and
    // -1 gives four FF bytes, whatever the byte order of the machine.
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

void AppendRecordType(Bytes& out, RecordType type) { out.push_back(static_cast<std::uint8_t>(type)); }

// Returns false only for text that is too long. The caller then has to discard the buffer, since
// the records begun before the text are already in it.
bool AppendLengthPrefixed(Bytes& out, std::string_view text) {
    // Every string of the format is UTF-8; bytes that are not are written as a reader of the
    // format would decode them, so no other decoder can refuse or read our file otherwise.
    if (!IsValidUtf8(text)) {
        const std::string repaired = ReplaceInvalidUtf8(text);
        // Goes one level deep, provided that the repaired text passes IsValidUtf8; a repair that
        // left ill-formed bytes would recurse without end.
        return AppendLengthPrefixed(out, repaired);
    }
    // Checked after the repair, because replacing bytes can make the text longer than what the
    // caller measured.
    if (text.size() > kMaxLength) return false;
    AppendLengthPrefix(out, static_cast<std::uint32_t>(text.size()));
    // One copy of the bytes (an insert from char iterators goes a byte at a time).
    const std::size_t at = out.size();
    out.resize(at + text.size());
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty()) std::memcpy(out.data() + at, text.data(), text.size());
    return true;
}

void AppendHeader(Bytes& out) {
    AppendRecordType(out, RecordType::SerializedStreamHeader);
    AppendLittle<std::int32_t>(out, kRootId);
    AppendLittle<std::int32_t>(out, kHeaderId);
    AppendLittle<std::int32_t>(out, 1);  // major version
    AppendLittle<std::int32_t>(out, 0);  // minor version
}

struct TypeOf {
    BinaryType binary;
    PrimitiveType primitive;  // meaningful for primitives only
};

// The type a member declares follows from the alternative its value holds, not from the content: a
// null String still declares String, and the null shows only among the values. WriteClass relies
// on this to write the types ahead of the values.
TypeOf TypeOfValue(const Value& v) {
    struct Visitor {
        TypeOf operator()(bool) const { return {BinaryType::Primitive, PrimitiveType::Boolean}; }
        TypeOf operator()(std::uint8_t) const { return {BinaryType::Primitive, PrimitiveType::Byte}; }
        TypeOf operator()(std::int8_t) const { return {BinaryType::Primitive, PrimitiveType::SByte}; }
        TypeOf operator()(std::int16_t) const { return {BinaryType::Primitive, PrimitiveType::Int16}; }
        TypeOf operator()(std::uint16_t) const { return {BinaryType::Primitive, PrimitiveType::UInt16}; }
        TypeOf operator()(std::int32_t) const { return {BinaryType::Primitive, PrimitiveType::Int32}; }
        TypeOf operator()(std::uint32_t) const { return {BinaryType::Primitive, PrimitiveType::UInt32}; }
        TypeOf operator()(std::int64_t) const { return {BinaryType::Primitive, PrimitiveType::Int64}; }
        TypeOf operator()(std::uint64_t) const { return {BinaryType::Primitive, PrimitiveType::UInt64}; }
        TypeOf operator()(float) const { return {BinaryType::Primitive, PrimitiveType::Single}; }
        TypeOf operator()(double) const { return {BinaryType::Primitive, PrimitiveType::Double}; }
        TypeOf operator()(TimeSpan) const { return {BinaryType::Primitive, PrimitiveType::TimeSpan}; }
        TypeOf operator()(DateTime) const { return {BinaryType::Primitive, PrimitiveType::DateTime}; }
        TypeOf operator()(const String&) const { return {BinaryType::String, PrimitiveType::String}; }
    };
    return std::visit(Visitor{}, v);
}

// Appends a primitive value in its little-endian width, or the string record / null record of
// a string member.
bool AppendValue(Bytes& out, const Value& v, std::int32_t& nextStringId) {
    return std::visit(
        [&](const auto& value) -> bool {
            using T = std::decay_t<decltype(value)>;
            // Kept apart from the integers because make_unsigned has no form for bool, so
            // AppendLittle would not compile for it.
            if constexpr (std::is_same_v<T, bool>) {
                out.push_back(value ? 1 : 0);
            } else if constexpr (std::is_same_v<T, float>) {
                // Sends the bit pattern through the integer path: 1.0f is 0x3F800000 and is
                // written as 00 00 80 3F. NaN payloads and negative zero are kept the same way.
                AppendLittle(out, BitCast<std::uint32_t>(value));
            } else if constexpr (std::is_same_v<T, double>) {
                AppendLittle(out, BitCast<std::uint64_t>(value));
            } else if constexpr (std::is_same_v<T, TimeSpan>) {
                AppendLittle(out, value.ticks);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                AppendLittle(out, value.raw);
            } else if constexpr (std::is_same_v<T, String>) {
                // A null takes one record byte and uses up no id.
                if (!value) {
                    AppendRecordType(out, RecordType::ObjectNull);
                    return true;
                }
                AppendRecordType(out, RecordType::BinaryObjectString);
                // Each string gets a record and an id of its own, even when two members hold equal
                // text; the writer emits no references. Values "a", null, "b" get 3, none and 4.
                AppendLittle<std::int32_t>(out, nextStringId++);
                return AppendLengthPrefixed(out, *value);
            } else {
                AppendLittle(out, value);
            }
            return true;
        },
        v);
}

// ---------------------------------------------------------------------------------------------
// Reading

std::size_t PrimitiveSize(PrimitiveType t) {
    // The reader only asks whether the size is 0, which means the type is refused. A type given a
    // size here also needs a case in ReadPrimitive, or reading it fails there.
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;  // variable-size or not a member primitive: not supported
    }
}

// Holds the state of one pass over one stream. The methods return false on failure, after Fail has
// noted the reason, and callers pass that straight up to Run. An instance is good for a single
// Run, since position, ids and notes are not reset.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    ReadResult Run() {
        ReadResult result;
        Stream stream;
        // On failure only the error text is filled in; the half-read stream and the notes gathered
        // so far are dropped.
        if (!ReadStream(stream)) {
            result.error = error_ + " (at byte " + std::to_string(errorAt_) + ")";
            return result;
        }
        // Taken right after the end mark, so it is the length of the stream itself and not of the
        // buffer, which may go on.
        stream.size = pos_;
        if (pos_ < bytes_.size()) {
            const std::size_t extra = bytes_.size() - pos_;
            // Judged by the next byte alone; what follows is not parsed, so this only chooses the
            // wording of the note.
            const bool another = bytes_[pos_] == static_cast<std::uint8_t>(RecordType::SerializedStreamHeader);
            notes_.push_back(another ? "another stream follows the end of the first (" + std::to_string(extra) +
                                           " bytes, not read)"
                                     : std::to_string(extra) + " bytes after the end of the stream (not read)");
        }
        stream.notes = std::move(notes_);
        result.stream = std::move(stream);
        return result;
    }

private:
    // A view, not a copy: the caller's bytes must stay alive and unchanged until Run returns.
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string error_;
    std::size_t errorAt_ = 0;
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, std::string> strings_;  // string records seen so far, by object id
    std::int32_t classId_ = 0;                      // object id of the root class, 0 while none
    // Member references to objects not seen yet: the format lets a reference come first.
    struct Forward {
        // An index into the record's members, because the record is moved into the stream before
        // the references are resolved.
        std::size_t member;
        std::int32_t ref;
        std::size_t at;  // where the reference was read, for the error
    };
    std::vector<Forward> forward_;
    std::vector<std::string> notes_;

    // Needs pos_ never to pass the end, or the unsigned difference would wrap to a huge number.
    // Hence each advance comes after a check of the bytes left.
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool Fail(std::string why) {
        // The first failure wins, so a later and vaguer one cannot hide the cause. The offset is
        // where reading stood at that moment, which for a bad value is just behind it.
        if (error_.empty()) {
            error_ = std::move(why);
            errorAt_ = pos_;
        }
        return false;
    }

    bool Need(std::size_t n, const char* what) {
        // Compares with what is left instead of adding n to pos_, so a large n cannot overflow the
        // sum.
        if (Remaining() < n) return Fail(std::string("truncated stream: ") + what);
        return true;
    }

    bool ReadByte(std::uint8_t& b, const char* what) {
        if (!Need(1, what)) return false;
        b = bytes_[pos_++];
        return true;
    }

    template <class T>
    bool ReadLittle(T& value, const char* what) {
        static_assert(std::is_integral_v<T>);
        if (!Need(sizeof(T), what)) return false;
        using U = std::make_unsigned_t<T>;
        U u = 0;
        // Each byte is widened to U before the shift: as a plain int, a shift by 32 or more for
        // the 64-bit types would be undefined.
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(bytes_[pos_ + i]) << (8 * i));
        pos_ += sizeof(T);
        value = static_cast<T>(u);
        return true;
    }

    bool ReadLengthPrefixed(std::string& text, const char* what) {
        std::uint32_t length = 0;
        // Seven bits a byte, lowest first, with the top bit set while more follow: AC 02 is 0x2C +
        // (2 << 7) = 300. The longest accepted prefix, FF FF FF FF 07, gives 2147483647.
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (!ReadByte(b, what)) return false;
            if (i == 4) {
                // The fifth byte carries the top bits of a 31-bit length and ends the prefix.
                if (b & 0x80) return Fail(std::string("length prefix longer than 5 bytes: ") + what);
                if (b > 0x07) return Fail(std::string("length prefix out of range: ") + what);
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Must come before the view below is made, and keeps a damaged length from asking for
        // gigabytes of memory.
        if (length > Remaining())
            return Fail(std::string("length ") + std::to_string(length) + " exceeds the bytes that remain: " + what);
        std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        if (IsValidUtf8(raw)) {
            text.assign(raw);
        } else {
            // The format's strings are UTF-8; like its common decoders we put U+FFFD in place
            // of each ill-formed part rather than refuse the whole file.
            text = ReplaceInvalidUtf8(raw);
            notes_.push_back(std::string("invalid UTF-8 replaced in the ") + what);
        }
        return true;
    }

    bool ReadObjectId(std::int32_t& id, const char* what) {
        if (!ReadLittle(id, what)) return false;
        // Zero is what classId_ holds while there is no class, so letting it through would blur
        // the duplicate and self-reference checks. Negative ids are accepted.
        if (id == 0) return Fail(std::string("object id 0: ") + what);
        return true;
    }

    bool ReadLibrary() {
        std::int32_t id = 0;
        std::string name;
        if (!ReadLittle(id, "library id") || !ReadLengthPrefixed(name, "library name")) return false;
        if (libraries_.count(id)) return Fail("library id " + std::to_string(id) + " defined twice");
        libraries_.emplace(id, std::move(name));
        return true;
    }

    // Reads a record type, first taking any library records in front of it.
    bool NextRecord(RecordType& type, bool librariesAllowed, const char* what) {
        // Takes as many library records as stand in a row. Each turn consumes at least one byte,
        // so the loop ends at the latest when the input does.
        for (;;) {
            std::uint8_t b = 0;
            if (!ReadByte(b, what)) return false;
            type = static_cast<RecordType>(b);
            if (type != RecordType::BinaryLibrary || !librariesAllowed) return true;
            if (!ReadLibrary()) return false;
        }
    }

    bool ReadStringRecordBody(std::int32_t& id, std::string& text) {
        if (!ReadObjectId(id, "string object id") || !ReadLengthPrefixed(text, "string value")) return false;
        // Strings and the root class share one id space. Without this check a reference could mean
        // two objects, and the first would silently win in the map.
        if (strings_.count(id) || id == classId_) return Fail("object id " + std::to_string(id) + " used twice");
        strings_.emplace(id, text);
        return true;
    }

    bool ReadStream(Stream& stream) {
        std::uint8_t b = 0;
        if (!ReadByte(b, "header")) return false;
        if (b != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            return Fail("not a serialization stream: first record type " + std::to_string(b));
        std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
        if (!ReadLittle(rootId, "header") || !ReadLittle(headerId, "header") || !ReadLittle(major, "header") ||
            !ReadLittle(minor, "header"))
            return false;
        // The header id was read to get past it and is not checked; the root id is compared
        // further down, once the root record has told its own.
        if (major != 1 || minor != 0)
            return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

        RecordType type{};
        // Libraries have to be taken in here, because ReadClass looks its library up as soon as it
        // meets the id.
        if (!NextRecord(type, true, "root record")) return false;
        std::int32_t rootObjectId = 0;
        if (type == RecordType::BinaryObjectString) {
            std::string text;
            if (!ReadStringRecordBody(rootObjectId, text)) return false;
            stream.root = std::move(text);
        } else if (type == RecordType::ClassWithMembersAndTypes) {
            ClassRecord record;
            if (!ReadClass(record, rootObjectId)) return false;
            stream.root = std::move(record);
        } else {
            return Fail("unsupported root record type " + std::to_string(static_cast<int>(type)));
        }
        // Holds for both kinds of root. A mismatch means that the header points at some object
        // other than the one that was read.
        if (rootObjectId != rootId)
            return Fail("root object id " + std::to_string(rootObjectId) + " differs from the header's " +
                        std::to_string(rootId));

        // The objects that members refer to may follow the root, up to the message end.
        for (;;) {
            if (!NextRecord(type, true, "message end")) return false;
            if (type == RecordType::MessageEnd) break;
            // Strings are the one kind of object a supported member can refer to, so a second
            // class or an array here is refused instead of skipped.
            if (type != RecordType::BinaryObjectString)
                return Fail("record type " + std::to_string(static_cast<int>(type)) +
                            " after the root object, a string or message end expected");
            std::int32_t id = 0;
            std::string text;
            // The text is not used here: the call has stored it in strings_ under its id, where
            // the references find it. A string that nobody refers to is accepted and goes unused.
            if (!ReadStringRecordBody(id, text)) return false;
        }
        // A string root never adds to forward_, so there is nothing to resolve for it.
        if (ClassRecord* record = std::get_if<ClassRecord>(&stream.root))
            for (const Forward& f : forward_) {
                auto it = strings_.find(f.ref);
                if (it == strings_.end()) {
                    // Moves back to the place of the reference, so that Fail reports that offset
                    // and not the end of the stream, where the mistake only came to light.
                    pos_ = f.at;
                    return Fail("string member '" + record->members[f.member].name + "' refers to " +
                                std::to_string(f.ref) + ", which is not a string of the stream");
                }
                // Copied out of the map and not moved, since several members may refer to the same
                // string.
                record->members[f.member].value = String{it->second};
            }
        return true;
    }

    // Reads column by column, as the format lays a class out: the member names, then their kinds,
    // then the exact types of the primitives, the library id, and last the values. The lists are
    // therefore kept and matched up by index.
    bool ReadClass(ClassRecord& record, std::int32_t& objectId) {
        if (!ReadObjectId(objectId, "class object id")) return false;
        // Set before any member is read, so that a string member reusing this id or referring to
        // it is caught.
        classId_ = objectId;
        if (!ReadLengthPrefixed(record.className, "class name")) return false;
        std::int32_t count = 0;
        if (!ReadLittle(count, "member count")) return false;
        // Each member takes at least a one-byte name prefix and a type byte.
        if (count < 0 || static_cast<std::size_t>(count) > Remaining() / 2)
            return Fail("member count " + std::to_string(count) + " does not fit the stream");
        for (std::int32_t i = 0; i < count; ++i) {
            Member m;
            if (!ReadLengthPrefixed(m.name, "member name")) return false;
            record.members.push_back(std::move(m));
        }
        std::vector<BinaryType> binaryTypes;
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint8_t t = 0;
            if (!ReadByte(t, "member type")) return false;
            auto bt = static_cast<BinaryType>(t);
            if (bt != BinaryType::Primitive && bt != BinaryType::String)
                return Fail("unsupported member type " + std::to_string(t) + " of '" + record.members[i].name + "'");
            binaryTypes.push_back(bt);
        }
        // The String entries are fillers that keep the list in step with the members; the value
        // loop does not look at them for string members.
        std::vector<PrimitiveType> primitiveTypes(binaryTypes.size(), PrimitiveType::String);
        for (std::size_t i = 0; i < binaryTypes.size(); ++i) {
            // String members have no byte in this list. For an int, a string and a bool it holds
            // two bytes, and they belong to members 0 and 2.
            if (binaryTypes[i] != BinaryType::Primitive) continue;
            std::uint8_t t = 0;
            if (!ReadByte(t, "primitive type")) return false;
            primitiveTypes[i] = static_cast<PrimitiveType>(t);
            if (PrimitiveSize(primitiveTypes[i]) == 0)
                return Fail("unsupported primitive type " + std::to_string(t) + " of '" + record.members[i].name +
                            "'");
        }
        std::int32_t libraryId = 0;
        if (!ReadLittle(libraryId, "library id")) return false;
        auto lib = libraries_.find(libraryId);
        // The library must be defined ahead of the class; one that appears later, among the member
        // values, comes too late for this lookup.
        if (lib == libraries_.end()) return Fail("unknown library id " + std::to_string(libraryId));
        record.libraryName = lib->second;

        for (std::size_t i = 0; i < record.members.size(); ++i) {
            Member& m = record.members[i];
            if (binaryTypes[i] == BinaryType::Primitive) {
                if (!ReadPrimitive(primitiveTypes[i], m)) return false;
                continue;
            }
            if (!ReadStringMember(record.members, i)) return false;
        }
        return true;
    }

    // Handles the types to which PrimitiveSize gives a size. The others have been refused while
    // reading the type list, before any value was touched.
    bool ReadPrimitive(PrimitiveType t, Member& m) {
        const char* what = "member value";
        switch (t) {
            case PrimitiveType::Boolean: {
                std::uint8_t b = 0;
                if (!ReadByte(b, what)) return false;
                // Only 0 and 1 are accepted; any other byte suggests that the reading is out of
                // step with the data.
                if (b > 1) return Fail("boolean member '" + m.name + "' holds " + std::to_string(b));
                m.value = b == 1;
                return true;
            }
            // The explicit type decides which alternative the value holds, and so which type
            // WriteClass would declare when the record is written again.
            case PrimitiveType::Byte: return ReadInto<std::uint8_t>(m);
            case PrimitiveType::SByte: return ReadInto<std::int8_t>(m);
            case PrimitiveType::Int16: return ReadInto<std::int16_t>(m);
            case PrimitiveType::UInt16: return ReadInto<std::uint16_t>(m);
            case PrimitiveType::Int32: return ReadInto<std::int32_t>(m);
            case PrimitiveType::UInt32: return ReadInto<std::uint32_t>(m);
            case PrimitiveType::Int64: return ReadInto<std::int64_t>(m);
            case PrimitiveType::UInt64: return ReadInto<std::uint64_t>(m);
            case PrimitiveType::Single: {
                std::uint32_t u = 0;
                if (!ReadLittle(u, what)) return false;
                m.value = BitCast<float>(u);
                return true;
            }
            case PrimitiveType::Double: {
                std::uint64_t u = 0;
                if (!ReadLittle(u, what)) return false;
                m.value = BitCast<double>(u);
                return true;
            }
            case PrimitiveType::TimeSpan: {
                std::int64_t v = 0;
                if (!ReadLittle(v, what)) return false;
                m.value = TimeSpan{v};
                return true;
            }
            case PrimitiveType::DateTime: {
                std::int64_t v = 0;
                if (!ReadLittle(v, what)) return false;
                m.value = DateTime{v};
                return true;
            }
            default: return Fail("unsupported primitive type");
        }
    }

    template <class T>
    bool ReadInto(Member& m) {
        T v{};
        if (!ReadLittle(v, "member value")) return false;
        m.value = v;
        return true;
    }

    // Takes the whole list and an index, because a forward reference has to remember which member
    // to fill in later.
    bool ReadStringMember(std::vector<Member>& members, std::size_t index) {
        Member& m = members[index];
        // Noted before the record type is consumed, so an unresolved reference is reported where
        // this member's value begins.
        const std::size_t at = pos_;
        RecordType type{};
        if (!NextRecord(type, true, "string member")) return false;
        switch (type) {
            case RecordType::BinaryObjectString: {
                std::int32_t id = 0;
                std::string text;
                if (!ReadStringRecordBody(id, text)) return false;
                m.value = String{std::move(text)};
                return true;
            }
            case RecordType::MemberReference: {
                std::int32_t ref = 0;
                if (!ReadLittle(ref, "member reference")) return false;
                // Caught here because the class is not in strings_: it would otherwise pass as a
                // forward reference and fail later with a less exact message.
                if (ref == classId_)
                    return Fail("string member '" + m.name + "' refers to the record that holds it");
                auto it = strings_.find(ref);
                if (it != strings_.end()) {
                    m.value = String{it->second};
                } else {
                    m.value = String{};  // until the string it names is read
                    forward_.push_back({index, ref, at});
                }
                return true;
            }
            case RecordType::ObjectNull: m.value = String{}; return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
                // A run of nulls stands for consecutive array elements; members have ObjectNull.
                return Fail("null run record for the member '" + m.name + "': the format has them in arrays only");
            default:
                return Fail("record type " + std::to_string(static_cast<int>(type)) + " for the string member '" +
                            m.name + "'");
        }
    }
};

}  // namespace

// Searches in order, so of two members with the same name the first is found; reading does not
// refuse such duplicates. The pointer leads into members and goes stale when that list is changed.
const Member* ClassRecord::Find(std::string_view name) const {
    for (const auto& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

void AppendLengthPrefix(Bytes& out, std::uint32_t length) {
    // The body runs before the test, so that length 0 still writes its single 00 byte. 300 gives
    // AC (low seven bits plus the continuation bit), then 02.
    do {
        std::uint8_t b = length & 0x7F;
        length >>= 7;
        if (length) b |= 0x80;
        out.push_back(b);
    } while (length);
}

Bytes WriteString(std::string_view text) {
    Bytes out;
    // An empty result means failure: even an empty text gives a stream with a header and an end
    // mark.
    if (text.size() > kMaxLength) return out;
    // Everything but the text takes at most 28 bytes: 17 for the header, 5 for record type and id,
    // up to 5 for the length, 1 for the end. Text that grows in the repair merely reallocates.
    out.reserve(text.size() + 32);
    AppendHeader(out);
    AppendRecordType(out, RecordType::BinaryObjectString);
    AppendLittle<std::int32_t>(out, kRootId);
    if (!AppendLengthPrefixed(out, text)) return {};
    AppendRecordType(out, RecordType::MessageEnd);
    return out;
}

Bytes WriteClass(const ClassRecord& record) {
    Bytes out;
    AppendHeader(out);
    AppendRecordType(out, RecordType::BinaryLibrary);
    AppendLittle<std::int32_t>(out, kLibraryId);
    // After a failure the ok chain skips further text and values while the fixed parts are still
    // appended; the buffer is thrown away at the end.
    bool ok = AppendLengthPrefixed(out, record.libraryName);

    AppendRecordType(out, RecordType::ClassWithMembersAndTypes);
    AppendLittle<std::int32_t>(out, kRootId);
    ok = ok && AppendLengthPrefixed(out, record.className);
    AppendLittle<std::int32_t>(out, static_cast<std::int32_t>(record.members.size()));
    for (const auto& m : record.members) ok = ok && AppendLengthPrefixed(out, m.name);
    // One byte for each member, followed by a second list for the primitives alone. ReadClass
    // pairs the two in this order, so neither loop may change by itself.
    for (const auto& m : record.members) out.push_back(static_cast<std::uint8_t>(TypeOfValue(m.value).binary));
    for (const auto& m : record.members) {
        TypeOf t = TypeOfValue(m.value);
        if (t.binary == BinaryType::Primitive) out.push_back(static_cast<std::uint8_t>(t.primitive));
    }
    // Ties the class to the library record written above; both must carry the same id.
    AppendLittle<std::int32_t>(out, kLibraryId);

    std::int32_t nextStringId = kFirstStringId;
    for (const auto& m : record.members) ok = ok && AppendValue(out, m.value, nextStringId);
    AppendRecordType(out, RecordType::MessageEnd);
    // The member count was narrowed to 32 bits when it was written, so a list too long for it
    // invalidates the whole result here.
    if (!ok || record.members.size() > kMaxLength) return {};
    return out;
}

ReadResult Read(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace engine::nrbf
