#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/utf8.h"
#include "engine/scene/catalogue.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

constexpr std::size_t kMaxOpenFonts = 40;

// One font per script the catalogues write in. Latin is the game's own friendly face; the
// others are cut down at build time to the characters the catalogues use.
enum class Face { Latin, Arabic, Devanagari, Japanese, Chinese };
constexpr int kFaceCount = 5;

struct FaceFiles {
    const char* regular;
    const char* bold;
    const char* script;  // ISO 15924, for the shaper
};
constexpr std::array<FaceFiles, kFaceCount> kFaces{{
    {"fonts/Andika-Regular.ttf", "fonts/Andika-Bold.ttf", "Latn"},
    {"fonts/NotoSansArabic-Regular.ttf", "fonts/NotoSansArabic-Bold.ttf", "Arab"},
    {"fonts/NotoSansDevanagari-Regular.ttf", "fonts/NotoSansDevanagari-Bold.ttf", "Deva"},
    {"fonts/NotoSansCJKjp-Regular.otf", "fonts/NotoSansCJKjp-Bold.otf", "Hani"},
    {"fonts/NotoSansCJKsc-Regular.otf", "fonts/NotoSansCJKsc-Bold.otf", "Hani"},
}};

struct CacheEntry {
    std::string key;
    std::shared_ptr<const RenderedText> value;
};

struct State {
    bool ttfStarted = false;
    std::map<std::tuple<int, int, bool>, TTF_Font*> fonts;  // face, size, bold
    std::map<std::pair<int, bool>, bool> reportedMissing;    // log a missing font file once
    std::list<CacheEntry> lru;                               // most recent first
    std::unordered_map<std::string, std::list<CacheEntry>::iterator> index;
    std::size_t capacity = 256;
};

State& S() {
    // Never destroyed: open fonts stay reachable at exit rather than being dropped by a static
    // destructor that cannot close them in order.
    static State* s = new State();
    return *s;
}

void CloseFonts() {
    for (auto& [k, f] : S().fonts) TTF_CloseFont(f);
    S().fonts.clear();
}

TTF_Font* OpenFont(Face face, int pixelSize, bool bold) {
    State& s = S();
    if (!s.ttfStarted) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("RENDER: cannot start the font system: ") + TTF_GetError());
            return nullptr;
        }
        s.ttfStarted = true;
    }
    const int f = static_cast<int>(face);
    const auto key = std::make_tuple(f, pixelSize, bold);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    // Sizes come and go with layouts; a handful stay open.
    if (s.fonts.size() >= kMaxOpenFonts) CloseFonts();
    const FaceFiles& files = kFaces[static_cast<std::size_t>(f)];
    const std::string path = Resources::AssetPath(bold ? files.bold : files.regular);
    // The font's point size at 72 dpi is its em size in pixels.
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    bool& reported = s.reportedMissing[{f, bold}];
    if (!font) {
        if (!reported) Log::Error("RENDER: font not readable: " + path);
        reported = true;
        return nullptr;
    }
    reported = false;
    TTF_SetFontScriptName(font, files.script);
    s.fonts[key] = font;
    return font;
}

int ClampSize(int px) { return std::clamp(px, 1, 512); }

SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return SDL_Color{ch(c.x), ch(c.y), ch(c.z), ch(c.w)};
}

// --- Characters ------------------------------------------------------------------------------

std::u32string Decode(const std::string& utf8) {
    const std::string text = IsValidUtf8(utf8) ? utf8 : ReplaceInvalidUtf8(utf8);
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool IsArabicScript(char32_t c) {
    return InRange(c, 0x0600, 0x06FF) || InRange(c, 0x0750, 0x077F) || InRange(c, 0x08A0, 0x08FF) ||
           InRange(c, 0xFB50, 0xFDFF) || InRange(c, 0xFE70, 0xFEFF);
}
bool IsDevanagari(char32_t c) {
    return InRange(c, 0x0900, 0x097F) || InRange(c, 0xA8E0, 0xA8FF) || InRange(c, 0x1CD0, 0x1CFF);
}
bool IsCjk(char32_t c) {
    return InRange(c, 0x2E80, 0x2FFF) || InRange(c, 0x3000, 0x30FF) || InRange(c, 0x3100, 0x312F) ||
           InRange(c, 0x31F0, 0x31FF) || InRange(c, 0x3400, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) ||
           InRange(c, 0xF900, 0xFAFF) || InRange(c, 0xFF00, 0xFFEF);
}
bool IsDigit(char32_t c) {
    return InRange(c, '0', '9') || InRange(c, 0x0660, 0x0669) || InRange(c, 0x06F0, 0x06F9);
}
// Spaces, ASCII and general punctuation, and the Arabic comma, semicolon and question mark:
// they take the direction of the text around them.
bool IsNeutral(char32_t c) {
    if (IsDigit(c)) return false;
    if (c < 0x80) return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    return c == 0xA0 || InRange(c, 0x2000, 0x206F) || c == 0x060C || c == 0x061B || c == 0x061F ||
           c == 0x06D4 || InRange(c, 0x00A1, 0x00BF) || c == 0x00D7 || c == 0x00F7;
}

enum class Dir { L, R, N };

Dir DirOf(char32_t c) {
    if (IsNeutral(c)) return Dir::N;
    if (IsArabicScript(c) && !IsDigit(c)) return Dir::R;
    return Dir::L;  // Latin, Devanagari, CJK, digits (numbers read left to right in any text)
}

Face CjkFace() { return Catalogue::language() == "zh-Hans" ? Face::Chinese : Face::Japanese; }

// The face a character asks for by its script; Latin for Latin letters and the neutrals.
Face ScriptFace(char32_t c) {
    if (IsArabicScript(c)) return Face::Arabic;
    if (IsDevanagari(c)) return Face::Devanagari;
    if (IsCjk(c)) return CjkFace();
    return Face::Latin;
}

bool Provides(Face face, int size, bool bold, char32_t c) {
    TTF_Font* f = OpenFont(face, size, bold);
    return f && TTF_GlyphIsProvided32(f, c);
}

// --- Layout ------------------------------------------------------------------------------------

struct Piece {
    std::string utf8;
    Face face = Face::Latin;
    bool rtl = false;
    int width = 0;
};

struct Line {
    std::vector<Piece> pieces;  // in visual order, left to right
    int width = 0;
    int ascent = 0;
    int height = 0;
    int skip = 0;  // to the next line's top
};

struct Layout {
    std::vector<Line> lines;
    int width = 0;
    int height = 0;
    bool rtl = false;  // the paragraph reads right to left
    bool ok = true;    // false when not even the Latin font opens
};

class Layouter {
public:
    Layouter(int size, bool bold) : size_(size), bold_(bold) {}

    bool ok() const { return OpenFont(Face::Latin, size_, bold_) != nullptr; }

    // One line of logical text laid out in visual order.
    Line LayOut(std::u32string_view text, bool rtlParagraph) const {
        Line line;
        const std::size_t n = text.size();
        std::vector<Dir> dirs(n);
        for (std::size_t i = 0; i < n; ++i) dirs[i] = DirOf(text[i]);
        const Dir para = rtlParagraph ? Dir::R : Dir::L;
        // Neutrals between two equal directions take it, the others the paragraph's.
        for (std::size_t i = 0; i < n;) {
            if (dirs[i] != Dir::N) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < n && dirs[j] == Dir::N) ++j;
            const Dir before = i > 0 ? dirs[i - 1] : para, after = j < n ? dirs[j] : para;
            for (std::size_t k = i; k < j; ++k) dirs[k] = before == after ? before : para;
            i = j;
        }
        // Faces: by script, neutrals and digits staying in the face around them when it has them.
        std::vector<Face> faces(n);
        Face around = Face::Latin;
        for (std::size_t i = 0; i < n; ++i)
            if (!IsNeutral(text[i]) && !IsDigit(text[i])) {
                around = ScriptFace(text[i]);
                break;
            }
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = text[i];
            // Arabic-Indic digits are the Arabic font's; ASCII digits go with the text around them.
            if (!IsNeutral(c) && !InRange(c, '0', '9')) {
                faces[i] = ScriptFace(c);
                if (!IsDigit(c)) around = faces[i];
                if (!Provides(faces[i], size_, bold_, c) && Provides(Face::Latin, size_, bold_, c)) faces[i] = Face::Latin;
                continue;
            }
            if (Provides(around, size_, bold_, c)) faces[i] = around;
            else if (Provides(Face::Latin, size_, bold_, c)) faces[i] = Face::Latin;
            else if (Provides(CjkFace(), size_, bold_, c)) faces[i] = CjkFace();
            else faces[i] = Face::Latin;
        }
        // Runs of one direction; pieces of one face inside them.
        std::vector<std::vector<Piece>> runs;
        std::vector<bool> runRtl;
        for (std::size_t i = 0; i < n;) {
            const bool rtl = dirs[i] == Dir::R;
            std::vector<Piece> run;
            std::size_t j = i;
            while (j < n && (dirs[j] == Dir::R) == rtl) {
                std::size_t k = j;
                while (k < n && (dirs[k] == Dir::R) == rtl && faces[k] == faces[j]) ++k;
                Piece p;
                p.utf8 = Encode(text.substr(j, k - j));
                p.face = faces[j];
                p.rtl = rtl;
                run.push_back(std::move(p));
                j = k;
            }
            // A right-to-left run shows its last piece first.
            if (rtl) std::reverse(run.begin(), run.end());
            runs.push_back(std::move(run));
            runRtl.push_back(rtl);
            i = j;
        }
        if (rtlParagraph) std::reverse(runs.begin(), runs.end());
        TTF_Font* latin = OpenFont(Face::Latin, size_, bold_);
        line.ascent = latin ? TTF_FontAscent(latin) : 0;
        line.height = latin ? TTF_FontHeight(latin) : 0;
        line.skip = latin ? TTF_FontLineSkip(latin) : 0;
        for (auto& run : runs)
            for (Piece& p : run) {
                TTF_Font* f = OpenFont(p.face, size_, bold_);
                if (!f) {
                    p.face = Face::Latin;
                    f = latin;
                }
                if (!f) continue;
                Prepare(f, p.rtl);
                int w = 0, h = 0;
                if (TTF_SizeUTF8(f, p.utf8.c_str(), &w, &h) != 0) w = 0;
                p.width = w;
                line.width += w;
                line.ascent = std::max(line.ascent, TTF_FontAscent(f));
                line.height = std::max(line.height, TTF_FontAscent(f) - TTF_FontDescent(f));
                line.skip = std::max(line.skip, TTF_FontLineSkip(f));
                line.pieces.push_back(std::move(p));
            }
        // Ascent and descent from different fonts: the line holds the tallest of both.
        int descent = 0;
        for (const Piece& p : line.pieces)
            if (TTF_Font* f = OpenFont(p.face, size_, bold_)) descent = std::max(descent, -TTF_FontDescent(f));
        line.height = std::max(line.height, line.ascent + descent);
        line.skip = std::max(line.skip, line.height);
        return line;
    }

    int Width(std::u32string_view text, bool rtl) const { return LayOut(text, rtl).width; }

    static void Prepare(TTF_Font* f, bool rtl) { TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR); }

private:
    int size_;
    bool bold_;
};

// Break opportunities; a no-break space (French "Oui\u00a0!") is deliberately not one.
bool IsSpace(char32_t c) { return c == ' ' || c == 0x3000; }
// No line starts with closing punctuation, none ends with opening punctuation.
bool NoBreakBefore(char32_t c) {
    return std::u32string_view(U"。、，．！？：；）」』】〕ー…・’”!?.,:;)%").find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) { return std::u32string_view(U"「『（【〔‘“(").find(c) != std::u32string_view::npos; }

// Positions where a line may end: after spaces, and around CJK characters (which have none).
bool CanBreakBefore(std::u32string_view t, std::size_t i) {
    if (i == 0 || i >= t.size()) return false;
    if (IsSpace(t[i - 1]) && !IsSpace(t[i])) return true;
    if ((IsCjk(t[i]) || IsCjk(t[i - 1])) && !IsSpace(t[i]) && !IsSpace(t[i - 1]))
        return !NoBreakBefore(t[i]) && !NoBreakAfter(t[i - 1]);
    return false;
}

std::u32string_view TrimEnd(std::u32string_view t) {
    while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
    return t;
}

bool FirstStrongIsRtl(std::u32string_view t) {
    for (char32_t c : t)
        if (DirOf(c) != Dir::N && !IsDigit(c)) return DirOf(c) == Dir::R;
    return false;
}

Layout LayOutBlock(const std::string& utf8, int size, bool bold, int wrap) {
    Layout out;
    const Layouter lay(size, bold);
    if (!lay.ok()) {
        out.ok = false;
        return out;
    }
    const std::u32string text = Decode(utf8);
    out.rtl = FirstStrongIsRtl(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find(U'\n', start);
        const std::u32string_view para =
            std::u32string_view(text).substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (wrap <= 0) {
            out.lines.push_back(lay.LayOut(para, out.rtl));
        } else {
            // Greedy: each line takes as many pieces between break positions as fit.
            std::size_t from = 0;
            do {
                std::size_t end = para.size(), fitted = from;
                for (std::size_t i = from + 1; i <= para.size(); ++i) {
                    if (i < para.size() && !CanBreakBefore(para, i)) continue;
                    if (lay.Width(TrimEnd(para.substr(from, i - from)), out.rtl) <= wrap) {
                        fitted = i;
                        continue;
                    }
                    // Nothing fits: the first piece overflows alone (a label shrinks it).
                    end = fitted > from ? fitted : i;
                    break;
                }
                if (end == para.size() && fitted > from) end = std::max(fitted, end);
                out.lines.push_back(lay.LayOut(TrimEnd(para.substr(from, end - from)), out.rtl));
                from = end;
                while (from < para.size() && IsSpace(para[from])) ++from;
            } while (from < para.size());
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const Line& l = out.lines[i];
        out.width = std::max(out.width, l.width);
        out.height += i + 1 < out.lines.size() ? l.skip : l.height;
    }
    return out;
}

// Written into the caller's buffer: labels look their text up every frame, and a buffer that
// keeps its storage makes a hit allocate nothing.
void KeyOf(std::string& key, const std::string& text, int size, SDL_Color c, bool bold, TextAlign align, int wrap) {
    key.clear();
    key += std::to_string(size);
    key += bold ? 'b' : 'r';
    key += static_cast<char>('0' + static_cast<int>(align));
    key += std::to_string(wrap);
    key += ':';
    key += static_cast<char>(c.r);
    key += static_cast<char>(c.g);
    key += static_cast<char>(c.b);
    key += static_cast<char>(c.a);
    // Han characters take the Japanese or the Chinese forms by the language shown.
    key += Catalogue::language() == "zh-Hans" ? 'z' : 'j';
    key += text;
}

std::shared_ptr<const RenderedText> Draw(const std::string& text, int size, SDL_Color color, bool bold,
                                         TextAlign align, int wrap) {
    auto out = std::make_shared<RenderedText>();
    const Layout layout = LayOutBlock(text, size, bold, wrap);
    if (!layout.ok) return out;
    out->width = layout.width;
    out->height = layout.height;
    if (text.empty() || layout.width <= 0 || layout.height <= 0) return out;
    // A block reads from its own side: right-to-left text set flush left is set flush right.
    const TextAlign side = layout.rtl && align == TextAlign::Left ? TextAlign::Right : align;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height) * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = color.r;
        rgba[i + 1] = color.g;
        rgba[i + 2] = color.b;
    }
    int top = 0;
    bool inked = false;
    for (const Line& line : layout.lines) {
        int x = side == TextAlign::Center ? (layout.width - line.width) / 2
                : side == TextAlign::Right ? layout.width - line.width
                                           : 0;
        for (const Piece& p : line.pieces) {
            TTF_Font* f = OpenFont(p.face, size, bold);
            if (!f || p.utf8.empty()) {
                x += p.width;
                continue;
            }
            Layouter::Prepare(f, p.rtl);
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.utf8.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
            SDL_Surface* conv = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (s) SDL_FreeSurface(s);
            if (conv) {
                // Pieces are of one colour: where two touch, the stronger coverage stays.
                const int y0 = top + line.ascent - TTF_FontAscent(f);
                SDL_LockSurface(conv);
                const auto* src = static_cast<const std::uint8_t*>(conv->pixels);
                for (int y = 0; y < conv->h; ++y) {
                    const int dy = y0 + y;
                    if (dy < 0 || dy >= layout.height) continue;
                    for (int xx = 0; xx < conv->w; ++xx) {
                        const int dx = x + xx;
                        if (dx < 0 || dx >= layout.width) continue;
                        const std::uint8_t a = src[static_cast<std::size_t>(y) * static_cast<std::size_t>(conv->pitch) +
                                                   static_cast<std::size_t>(xx) * 4 + 3];
                        std::uint8_t& d = rgba[(static_cast<std::size_t>(dy) * static_cast<std::size_t>(layout.width) +
                                                static_cast<std::size_t>(dx)) * 4 + 3];
                        if (a > d) d = a;
                        inked = inked || a > 0;
                    }
                }
                SDL_UnlockSurface(conv);
                SDL_FreeSurface(conv);
            }
            x += p.width;
        }
        top += line.skip;
    }
    // Text made only of characters with no ink (spaces) has a size and no picture.
    if (inked) out->texture = Texture::FromPixels(layout.width, layout.height, std::move(rgba));
    return out;
}

}  // namespace

std::shared_ptr<const RenderedText> Text::Render(const std::string& utf8, const TextStyle& style) {
    State& s = S();
    const int size = ClampSize(style.pixelSize);
    const SDL_Color color = ToSdl(style.color);
    const int wrap = std::max(0, style.wrapWidth);
    thread_local std::string key;
    KeyOf(key, utf8, size, color, style.bold, style.align, wrap);
    if (auto it = s.index.find(key); it != s.index.end()) {
        s.lru.splice(s.lru.begin(), s.lru, it->second);
        return it->second->value;
    }
    auto value = Draw(utf8, size, color, style.bold, style.align, wrap);
    // A failed font is not cached, so a font that appears later is used.
    if (!value->texture && value->height == 0) return value;
    s.lru.push_front(CacheEntry{key, value});
    s.index[key] = s.lru.begin();
    while (s.lru.size() > s.capacity) {
        s.index.erase(s.lru.back().key);
        s.lru.pop_back();
    }
    return value;
}

Vec2 Text::Measure(const std::string& utf8, const TextStyle& style) {
    // Only the fonts' metrics: no pixels are drawn.
    const Layout layout = LayOutBlock(utf8, ClampSize(style.pixelSize), style.bold, std::max(0, style.wrapWidth));
    if (!layout.ok) return {0, 0};
    return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

bool Text::ReadsRightToLeft(const std::string& utf8) { return FirstStrongIsRtl(Decode(utf8)); }

std::u32string Text::MissingGlyphs(const std::string& utf8, const TextStyle& style) {
    std::u32string missing;
    const int size = ClampSize(style.pixelSize);
    const Layout layout = LayOutBlock(utf8, size, style.bold, std::max(0, style.wrapWidth));
    for (const Line& line : layout.lines)
        for (const Piece& p : line.pieces)
            for (char32_t c : Decode(p.utf8))
                if (c >= 0x20 && !Provides(p.face, size, style.bold, c) && missing.find(c) == std::u32string::npos)
                    missing += c;
    return missing;
}

int Text::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = OpenFont(Face::Latin, ClampSize(pixelSize), bold);
    return font ? TTF_FontLineSkip(font) : 0;
}

void Text::SetCacheCapacity(std::size_t entries) {
    State& s = S();
    s.capacity = std::max<std::size_t>(1, entries);
    while (s.lru.size() > s.capacity) {
        s.index.erase(s.lru.back().key);
        s.lru.pop_back();
    }
}

std::size_t Text::cacheCapacity() { return S().capacity; }
std::size_t Text::cacheSize() { return S().lru.size(); }

void Text::ClearCache() {
    S().lru.clear();
    S().index.clear();
}

void Text::Shutdown() {
    ClearCache();
    CloseFonts();
    if (S().ttfStarted) TTF_Quit();
    S().ttfStarted = false;
}

}  // namespace engine
