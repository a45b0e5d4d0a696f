#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

constexpr std::size_t kMaxOpenFonts = 24;

struct CacheEntry {
    std::string key;
    std::shared_ptr<const RenderedText> value;
};

struct State {
    bool ttfStarted = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<bool, bool> reportedMissing;  // log a missing font file once per weight
    std::list<CacheEntry> lru;             // most recent first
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

TTF_Font* FontFor(int pixelSize, bool bold) {
    State& s = S();
    if (!s.ttfStarted) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("RENDER: cannot start the font system: ") + TTF_GetError());
            return nullptr;
        }
        s.ttfStarted = true;
    }
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    // Sizes come and go with layouts; a handful stay open.
    if (s.fonts.size() >= kMaxOpenFonts) CloseFonts();
    const std::string path = Resources::AssetPath(bold ? "fonts/Andika-Bold.ttf" : "fonts/Andika-Regular.ttf");
    // The font's point size at 72 dpi is its em size in pixels.
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        if (!s.reportedMissing[bold]) Log::Error("RENDER: font not readable: " + path);
        s.reportedMissing[bold] = true;
        return nullptr;
    }
    s.reportedMissing[bold] = false;
    s.fonts[key] = font;
    return font;
}

int ClampSize(int px) { return std::clamp(px, 1, 512); }

SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return SDL_Color{ch(c.x), ch(c.y), ch(c.z), ch(c.w)};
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
    key += text;
}

std::shared_ptr<const RenderedText> Draw(const std::string& text, int size, SDL_Color color, bool bold,
                                         TextAlign align, int wrap) {
    auto out = std::make_shared<RenderedText>();
    TTF_Font* font = FontFor(size, bold);
    if (!font) return out;
    if (text.empty()) {
        out->height = TTF_FontHeight(font);
        return out;
    }
    SDL_Surface* surface = nullptr;
    if (wrap > 0 || text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(std::max(0, wrap)));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    }
    if (!surface) {
        // Text made only of characters with no width (spaces at some sizes) lands here too.
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) out->width = w, out->height = h;
        return out;
    }
    out->width = surface->w;
    out->height = surface->h;
    out->texture = Texture::FromSurface(surface);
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
    const bool block = style.wrapWidth > 0 || utf8.find('\n') != std::string::npos;
    if (!block) {
        // One line needs no pixels, only the font's metrics.
        TTF_Font* font = FontFor(ClampSize(style.pixelSize), style.bold);
        if (!font) return {0, 0};
        int w = 0, h = TTF_FontHeight(font);
        if (!utf8.empty() && TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return {0, 0};
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    const auto r = Render(utf8, style);
    return {static_cast<float>(r->width), static_cast<float>(r->height)};
}

int Text::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = FontFor(ClampSize(pixelSize), bold);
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
