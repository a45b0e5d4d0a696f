// The character record's JSON text without building a document: written straight from the
// record, and read straight into it. The text written is byte for byte what the document
// would dump; a text the direct reader does not expect (other key order, white space, unknown
// keys, a value of the wrong kind) goes to the document reader, which gives the same record or
// the same error as ever.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <bit>

#include <nlohmann/detail/conversions/to_chars.hpp>

#include "engine/core/bit_cast.h"
#include "engine/core/float_chars.h"
#include "game/core/character_data.h"

namespace tresselle {
namespace {

// Whether the exact decimal value of a float has at most ten significant digits (or it is a
// large whole number). Only then can its shortest text sit exactly halfway between two
// candidates, where the library's rounding and the document's differ.
bool MayBeHalfway(float v) {
    const std::uint32_t bits = engine::BitCast<std::uint32_t>(v);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;
    if (biased != 0) {
        mantissa |= 0x800000;
        exponent = biased - 150;
    }
    if (mantissa == 0) return true;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    if (exponent >= 0) return true;
    if (exponent < -14) return false;  // 5^15 alone has eleven digits
    // The exact value is mantissa * 5^-exponent * 10^exponent: count the digits of the product.
    std::uint64_t digits = mantissa;
    for (int i = 0; i < -exponent; ++i)
        if ((digits *= 5) >= 10'000'000'000ull) return false;
    return true;
}

}  // namespace

char* WriteFloatText(char* first, float value) {
    if (!std::isfinite(value)) {
        std::memcpy(first, "null", 4);
        return first + 4;
    }
    if (MayBeHalfway(value)) return nlohmann::detail::to_chars(first, first + 64, value);
    // Elsewhere the shortest digits are unique, and the library finds them faster; the layout
    // (fixed or exponent, ".0" on whole numbers) is the document's own.
    if (std::signbit(value)) {
        value = -value;
        *first++ = '-';
    }
    char sci[32];
    const auto r = engine::FloatToChars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char* p = sci;
    int length = 0;
    first[length++] = *p++;
    if (*p == '.')
        for (++p; *p != 'e'; ++p) first[length++] = *p;
    ++p;
    int exponent = 0;
    std::from_chars(*p == '+' ? p + 1 : p, r.ptr, exponent);
    return nlohmann::detail::dtoa_impl::format_buffer(first, length, exponent - (length - 1), -4,
                                                      std::numeric_limits<float>::digits10);
}

namespace {

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void Key(const char* name, bool first = false) {
        if (!first) out_ += ',';
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }
    void Bool(const char* name, bool v, bool first = false) {
        Key(name, first);
        out_ += v ? "true" : "false";
    }
    void Int(const char* name, int v, bool first = false) {
        Key(name, first);
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
    }
    void Float(const char* name, float v, bool first = false) {
        Key(name, first);
        // As the document dumps a float: the shortest text that reads back to it, null for
        // what JSON cannot spell.
        char buf[64];
        out_.append(buf, WriteFloatText(buf, v));
    }
    void Vec3(const char* name, const glm::vec3& v) {
        Key(name);
        out_ += '{';
        Float("x", v.x, true);
        Float("y", v.y);
        Float("z", v.z);
        out_ += '}';
    }
    void Color(const char* name, const glm::vec4& c) {
        Key(name);
        out_ += '{';
        Float("r", c.r, true);
        Float("g", c.g);
        Float("b", c.b);
        Float("a", c.a);
        out_ += '}';
    }

private:
    std::string& out_;
};

// Reads the text exactly as Writer lays it out; any surprise makes it give up.
class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
    bool done() const { return p_ == end_; }
    bool Char(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool Peek(char c) const { return p_ != end_ && *p_ == c; }
    bool Key(const char* name, bool first = false) {
        if (!first && !Char(',')) return false;
        const std::size_t n = std::strlen(name);
        if (static_cast<std::size_t>(end_ - p_) < n + 3 || p_[0] != '"' || std::memcmp(p_ + 1, name, n) != 0 ||
            p_[n + 1] != '"' || p_[n + 2] != ':')
            return false;
        p_ += n + 3;
        return true;
    }
    bool Bool(const char* name, bool& out, bool first = false) {
        if (!Key(name, first)) return false;
        if (end_ - p_ >= 4 && std::memcmp(p_, "true", 4) == 0) {
            p_ += 4;
            out = true;
            return true;
        }
        if (end_ - p_ >= 5 && std::memcmp(p_, "false", 5) == 0) {
            p_ += 5;
            out = false;
            return true;
        }
        return false;
    }
    bool Int(const char* name, int& out, bool first = false) {
        if (!Key(name, first)) return false;
        const char* start = p_;
        if (!Integer(out)) return false;
        return !IsFraction() || (p_ = start, false);
    }
    bool Float(const char* name, float& out, bool first = false) {
        if (!Key(name, first)) return false;
        const char* start = p_;
        const char* stop = NumberEnd();
        if (stop == start) return false;
        const std::string_view token(start, static_cast<std::size_t>(stop - start));
        if (token.find_first_of(".eE") == std::string_view::npos) {
            // An integer where a float is kept, as the document reader allows.
            int v = 0;
            if (!Integer(v)) return false;
            out = static_cast<float>(v);
            return true;
        }
        // The nearest float to the text, as the document reader parses it; anything out of
        // range is left to the document reader's error.
        float v = 0;
        const auto r = engine::FloatFromChars(start, stop, v);
        if (r.ec != std::errc() || r.ptr != stop || !std::isfinite(v) || !PlainNumber(token)) return false;
        p_ = stop;
        out = v;
        return true;
    }
    bool Vec3(const char* name, glm::vec3& v) {
        return Key(name) && Char('{') && Float("x", v.x, true) && Float("y", v.y) && Float("z", v.z) && Char('}');
    }
    bool Color(const char* name, glm::vec4& c) {
        return Key(name) && Char('{') && Float("r", c.r, true) && Float("g", c.g) && Float("b", c.b) &&
               Float("a", c.a) && Char('}');
    }

private:
    const char* NumberEnd() const {
        const char* q = p_;
        while (q != end_ && (std::isdigit(static_cast<unsigned char>(*q)) || *q == '-' || *q == '+' || *q == '.' ||
                             *q == 'e' || *q == 'E'))
            ++q;
        return q;
    }
    bool IsFraction() const { return p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E'); }
    // A JSON integer (no leading zeros, no plus) inside int.
    bool Integer(int& out) {
        const char* q = p_;
        if (q != end_ && *q == '-') ++q;
        if (q == end_ || !std::isdigit(static_cast<unsigned char>(*q))) return false;
        if (*q == '0' && q + 1 != end_ && std::isdigit(static_cast<unsigned char>(q[1]))) return false;
        std::int64_t v = 0;
        const auto r = std::from_chars(p_, end_, v);
        if (r.ec != std::errc() || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        p_ = r.ptr;
        out = static_cast<int>(v);
        return true;
    }
    // JSON's number grammar, which from_chars is looser about (leading zeros, "1.", ".5", "1e").
    static bool PlainNumber(std::string_view t) {
        std::size_t i = 0;
        if (i < t.size() && t[i] == '-') ++i;
        const std::size_t intStart = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        if (i == intStart || (t[intStart] == '0' && i - intStart > 1)) return false;
        if (i < t.size() && t[i] == '.') {
            const std::size_t f = ++i;
            while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
            if (i == f) return false;
        }
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
            const std::size_t e = i;
            while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
            if (i == e) return false;
        }
        return i == t.size();
    }

    const char* p_;
    const char* end_;
};

bool ReadHair(Reader& r, HairData& h) {
    int type = static_cast<int>(h.hairType), orientation = static_cast<int>(h.hairOrientationType);
    const bool ok = r.Char('{') && r.Int("hairID", h.hairID, true) && r.Bool("isRenderEnable", h.isRenderEnable) &&
                    r.Int("hairType", type) && r.Int("hairOrientationType", orientation) &&
                    r.Vec3("hairSize", h.hairSize) && r.Vec3("hairRotation", h.hairRotation) &&
                    r.Vec3("hairPosition", h.hairPosition) && r.Color("hairColor", h.hairColor) &&
                    r.Int("hairOrderLayer", h.hairOrderLayer) && r.Float("yScale", h.yScale) && r.Char('}');
    h.hairType = static_cast<HairType>(type);
    h.hairOrientationType = static_cast<HairOrientationType>(orientation);
    return ok;
}

// The record from text laid out as the writer lays it out; nothing for any other text.
std::optional<CharacterData> ReadDirect(std::string_view text) {
    Reader r(text);
    CharacterData d;
    bool ok = r.Char('{') && r.Bool("isCharacterDataUpdate", d.isCharacterDataUpdate, true) &&
              r.Bool("isDressIdUpdate", d.isDressIdUpdate) && r.Int("dressID", d.dressID) &&
              r.Bool("isNecklaceIdUpdate", d.isNecklaceIdUpdate) && r.Int("neckLaceID", d.neckLaceID) &&
              r.Bool("isSunglassIdUpdate", d.isSunglassIdUpdate) && r.Int("sunGlassID", d.sunGlassID) &&
              r.Int("sunglassSortingOrder", d.sunglassSortingOrder) && r.Bool("isHatIdUpdate", d.isHatIdUpdate) &&
              r.Int("hatID", d.hatID) && r.Bool("isEyebrowIdUpdate", d.isEyebrowIdUpdate) &&
              r.Int("eyeBrowID", d.eyeBrowID) && r.Bool("isEyeShadowUpdate", d.isEyeShadowUpdate) &&
              r.Int("eyeShadowID", d.eyeShadowID) && r.Bool("isEyeLashIdUpdate", d.isEyeLashIdUpdate) &&
              r.Int("eyeLashID", d.eyeLashID) && r.Bool("isRoseMakeupUpdate", d.isRoseMakeupUpdate) &&
              r.Int("roseMakeUpID", d.roseMakeUpID) && r.Bool("isLipsticIdUpdate", d.isLipsticIdUpdate) &&
              r.Int("lipstickID", d.lipstickID) && r.Key("hairDatas") && r.Char('[');
    if (!ok) return std::nullopt;
    if (!r.Peek(']')) {
        do {
            HairData h;
            if (!ReadHair(r, h)) return std::nullopt;
            d.hairDatas.push_back(h);
        } while (r.Char(','));
    }
    if (!r.Char(']') || !r.Char('}') || !r.done()) return std::nullopt;
    return d;
}

}  // namespace

template <>
std::string ToJsonText<CharacterData>(const CharacterData& d) {
    std::string out;
    out.reserve(512 + d.hairDatas.size() * 300);
    Writer w(out);
    out += '{';
    w.Bool("isCharacterDataUpdate", d.isCharacterDataUpdate, true);
    w.Bool("isDressIdUpdate", d.isDressIdUpdate);
    w.Int("dressID", d.dressID);
    w.Bool("isNecklaceIdUpdate", d.isNecklaceIdUpdate);
    w.Int("neckLaceID", d.neckLaceID);
    w.Bool("isSunglassIdUpdate", d.isSunglassIdUpdate);
    w.Int("sunGlassID", d.sunGlassID);
    w.Int("sunglassSortingOrder", d.sunglassSortingOrder);
    w.Bool("isHatIdUpdate", d.isHatIdUpdate);
    w.Int("hatID", d.hatID);
    w.Bool("isEyebrowIdUpdate", d.isEyebrowIdUpdate);
    w.Int("eyeBrowID", d.eyeBrowID);
    w.Bool("isEyeShadowUpdate", d.isEyeShadowUpdate);
    w.Int("eyeShadowID", d.eyeShadowID);
    w.Bool("isEyeLashIdUpdate", d.isEyeLashIdUpdate);
    w.Int("eyeLashID", d.eyeLashID);
    w.Bool("isRoseMakeupUpdate", d.isRoseMakeupUpdate);
    w.Int("roseMakeUpID", d.roseMakeUpID);
    w.Bool("isLipsticIdUpdate", d.isLipsticIdUpdate);
    w.Int("lipstickID", d.lipstickID);
    w.Key("hairDatas");
    out += '[';
    bool first = true;
    for (const HairData& h : d.hairDatas) {
        if (!first) out += ',';
        first = false;
        out += '{';
        w.Int("hairID", h.hairID, true);
        w.Bool("isRenderEnable", h.isRenderEnable);
        w.Int("hairType", static_cast<int>(h.hairType));
        w.Int("hairOrientationType", static_cast<int>(h.hairOrientationType));
        w.Vec3("hairSize", h.hairSize);
        w.Vec3("hairRotation", h.hairRotation);
        w.Vec3("hairPosition", h.hairPosition);
        w.Color("hairColor", h.hairColor);
        w.Int("hairOrderLayer", h.hairOrderLayer);
        w.Float("yScale", h.yScale);
        out += '}';
    }
    out += "]}";
    return out;
}

template <>
std::optional<CharacterData> FromJsonText<CharacterData>(std::string_view text, std::string* why) {
    if (auto direct = ReadDirect(text)) return direct;
    return FromJsonDocument<CharacterData>(text, why);
}

}  // namespace tresselle
