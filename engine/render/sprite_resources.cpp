/*
 * Resolves a resource path to a sprite and plugs that lookup into Resources. LoadSpriteAsset picks
 * the route: a .png path is read directly, while an art/ path goes through LoadArt, which asks
 * ReadEntry for the folder's sprites.json and falls back to a plain PNG when no entry exists.
 * Either way WholeTexture builds a sprite covering the full image, and a null result is logged.
 */
#include "engine/render/sprite_resources.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::shared_ptr<Sprite> WholeTexture(std::shared_ptr<Texture> tex, std::string name, Vec2 pivot, float ppu) {
    if (!tex) return nullptr;
    // Taken before the texture pointer is moved into Create.
    const RectI rect{0, 0, tex->width(), tex->height()};
    auto sprite = Sprite::Create(std::move(tex), rect, pivot, ppu);
    if (sprite) sprite->name = std::move(name);
    return sprite;
}

// The description of one sprite in its folder's sprites.json; false when there is none.
struct Entry {
    std::string file;
    Vec2 pivot{0.5f, 0.5f};
    float ppu = 100;
};

// False has two meanings, told apart by why: left empty, there is no file or entry and the caller
// may fall back; filled in, the entry or file is malformed. Pivot and ppu keep the defaults in out
// when the entry omits them.
bool ReadEntry(const std::string& folderPath, const std::string& name, Entry& out, std::string& why) {
    const std::string jsonPath = folderPath + "/sprites.json";
    const auto text = ReadFileText(jsonPath);
    if (!text) return false;
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "unreadable " + jsonPath;
        return false;
    }
    const auto it = doc.find(name);
    if (it == doc.end()) return false;
    const auto& e = *it;
    if (!e.is_object() || !e.contains("file") || !e["file"].is_string()) {
        why = "no file for " + name + " in " + jsonPath;
        return false;
    }
    out.file = e["file"].get<std::string>();
    if (const auto p = e.find("pivot"); p != e.end()) {
        if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number()) {
            why = "bad pivot for " + name + " in " + jsonPath;
            return false;
        }
        out.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    }
    if (const auto p = e.find("ppu"); p != e.end()) {
        if (!p->is_number() || !(p->get<float>() > 0)) {
            why = "bad ppu for " + name + " in " + jsonPath;
            return false;
        }
        out.ppu = p->get<float>();
    }
    return true;
}

std::shared_ptr<Sprite> LoadArt(const std::string& path) {
    const auto slash = path.rfind('/');
    // Rejects a path with no folder or with nothing after the last slash.
    if (slash == std::string::npos || slash + 1 >= path.size()) return nullptr;
    const std::string name = path.substr(slash + 1);
    const std::string folder = Resources::AssetPath(path.substr(0, slash));
    Entry entry;
    std::string why;
    if (ReadEntry(folder, name, entry, why)) {
        const std::string file = folder + "/" + entry.file;
        if (EndsWith(entry.file, ".svg")) {
            const float scale = Renderer::artScale();
            Vec2 natural(0, 0);
            auto tex = Texture::LoadSvg(file, scale, &natural);
            if (!tex || natural.x <= 0 || natural.y <= 0) return nullptr;
            // The raster is rounded to whole pixels; scaling the pixels per unit by the height
            // actually produced keeps the world height exact.
            const float ppu = entry.ppu * static_cast<float>(tex->height()) / natural.y;
            // With ppu 192, a natural height of 101 and a raster 51 high, ppu becomes about 96.95,
            // and 51 / 96.95 equals 101 / 192.
            return WholeTexture(std::move(tex), name, entry.pivot, ppu);
        }
        return WholeTexture(Texture::LoadPng(file), name, entry.pivot, entry.ppu);
    }
    // A malformed entry ends the load here, so a PNG of the same name does not hide the mistake.
    if (!why.empty()) {
        Log::Warning("RENDER: " + why);
        return nullptr;
    }
    const std::string png = folder + "/" + name + ".png";
    if (FileExists(png)) return WholeTexture(Texture::LoadPng(png), name, {0.5f, 0.5f}, 100);
    return nullptr;
}

// Constant-initialised, so it already holds false when another file's static initialiser calls
// RegisterSpriteLoader.
bool g_registered = false;

}  // namespace

std::shared_ptr<Sprite> LoadSpriteAsset(const std::string& path) {
    std::shared_ptr<Sprite> sprite;
    // Tested before the art/ prefix, so an art/ path ending in .png bypasses sprites.json.
    if (EndsWith(path, ".png")) {
        const std::string file = Resources::AssetPath(path);
        if (FileExists(file)) {
            const auto slash = path.rfind('/');
            std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
            // Drops the four characters of ".png": "ui/star.png" is named "star".
            name.resize(name.size() - 4);
            sprite = WholeTexture(Texture::LoadPng(file), name, {0.5f, 0.5f}, 100);
        }
    } else if (path.starts_with("art/")) {
        sprite = LoadArt(path);
    } else {
        return nullptr;  // not a path of ours; another loader may know it
    }
    if (!sprite) Log::Warning("RENDER: sprite not found: " + path);
    return sprite;
}

void RegisterSpriteLoader(bool again) {
    // The flag stays set when Resources forgets its loaders, so only again = true gets past this.
    if (g_registered && !again) return;
    g_registered = true;
    Resources::AddLoader<Sprite>(LoadSpriteAsset);
}

}  // namespace engine
