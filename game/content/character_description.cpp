/*
 * Turns a character's JSON files into one CharacterDescription and hands it out from a
 * process-wide cache. LoadCharacterDescription calls Parse on a cache miss; Parse reads
 * layout.json, then the hair file it points to, then items.json, and passes each element through
 * small typed readers. Those readers replace an absent or wrongly typed value by a default, so a
 * character fails as a whole just for an unreadable layout or hair file or for hair ids that do
 * not run 0, 1, 2 and so on. FreshHairData then turns a parsed strand into the record entry it
 * starts from.
 */
#include "game/content/character_description.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/scene/resources.h"

namespace tresselle {

namespace {

using nlohmann::json;

// Gives a document whose root is an object, or nothing. With required set a missing file is
// logged; a file that exists but cannot be used is logged either way.
std::optional<json> ReadJson(const std::string& relative, bool required) {
    const std::string path = engine::Resources::AssetPath(relative);
    if (!engine::FileExists(path)) {
        if (required) engine::Log::Error("CONTENT: missing " + path);
        return std::nullopt;
    }
    const auto text = engine::ReadFileText(path);
    // With exceptions off, a syntax error comes back as a discarded value, so a failed read and a
    // failed parse share the error path below. Roots that are not objects are refused there too,
    // because callers look up keys in the result.
    json doc = text ? json::parse(*text, nullptr, false) : json(json::value_t::discarded);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("CONTENT: unreadable " + path);
        return std::nullopt;
    }
    return doc;
}

// Whole numbers count as well, so 1 and 1.0 read alike; a missing key, null or a string gives the
// fallback.
float Num(const json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Stricter than Num: 3.0 is stored as a floating-point value and gives the fallback instead of
// being converted.
int Int(const json& j, const char* key, int fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string Str(const json& j, const char* key, const std::string& fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Overwrites the fallback element by element, so short arrays and non-numbers keep its other
// parts: [0.5, null, 0.2] over white gives (0.5, 1, 0.2, 1). Elements past the fourth are ignored.
engine::Vec4 Floats(const json& j, engine::Vec4 fallback) {
    if (!j.is_array()) return fallback;
    for (std::size_t i = 0; i < 4 && i < j.size(); ++i)
        if (j[i].is_number()) fallback[static_cast<int>(i)] = j[i].get<float>();
    return fallback;
}

engine::Vec3 Vec3Of(const json& j, const char* key, engine::Vec3 fallback) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    // The added 0 just pads to the four components Floats works on and is dropped again; a
    // two-element position keeps the fallback's z.
    const engine::Vec4 v = Floats(*it, engine::Vec4(fallback, 0));
    return {v.x, v.y, v.z};
}

engine::Color ColorOf(const json& j, const char* key, engine::Color fallback) {
    const auto it = j.find(key);
    return it == j.end() ? fallback : Floats(*it, fallback);
}

LayoutObject ReadObject(const json& o) {
    LayoutObject out;
    out.name = Str(o, "name", "");
    out.parent = Str(o, "parent", "");
    out.position = Vec3Of(o, "position", out.position);
    out.rotation = Num(o, "rotation", 0);
    out.scale = Vec3Of(o, "scale", out.scale);
    // The presence of the key decides about the renderer, not its value: "sprite": null makes a
    // renderer that starts without a sprite, while leaving the key out makes an object with no
    // renderer.
    if (const auto s = o.find("sprite"); s != o.end()) {
        out.hasRenderer = true;
        if (s->is_string()) out.sprite = s->get<std::string>();
    }
    out.sortingOrder = Int(o, "sortingOrder", 0);
    out.tint = ColorOf(o, "tint", out.tint);
    if (const auto a = o.find("active"); a != o.end() && a->is_boolean()) out.active = a->get<bool>();
    if (const auto f = o.find("fills"); f != o.end() && f->is_array())
        for (const auto& e : *f)
            if (e.is_string()) out.fills.push_back(e.get<std::string>());
    return out;
}

StrandLayout ReadStrand(const json& s) {
    StrandLayout out;
    out.hairId = Int(s, "hairId", 0);
    out.position = Vec3Of(s, "position", out.position);
    out.angle = Num(s, "angle", out.angle);
    out.length = Num(s, "length", out.length);
    out.width = Num(s, "width", out.width);
    out.layer = Str(s, "layer", out.layer);
    out.subLayer = Str(s, "subLayer", out.subLayer);
    out.orientation = Str(s, "orientation", "None") == "Flip" ? HairOrientationType::Flip : HairOrientationType::None;
    out.sortingOrder = Int(s, "sortingOrder", 0);
    return out;
}

// A table of items.json: a list of sprite paths (null or "" for an entry without art, or
// {"sprite": path}) or of colours ([r, g, b, a] or {"color": [...]}).
ItemTable ReadTable(const json& list) {
    // Each entry adds exactly one element, with "" standing in for null or an unknown form, so in
    // a table of one kind the position in the file stays the item's index. A single colour entry
    // is enough to set isColor.
    ItemTable t;
    for (const auto& e : list) {
        const json* v = &e;
        if (e.is_object()) {
            if (const auto s = e.find("sprite"); s != e.end()) v = &*s;
            else if (const auto c = e.find("color"); c != e.end()) v = &*c;
        }
        if (v->is_array()) {
            t.isColor = true;
            // White is the base, so a colour given as [r, g, b] is opaque.
            t.colors.push_back(Floats(*v, engine::Color(1, 1, 1, 1)));
        } else {
            t.sprites.push_back(v->is_string() ? v->get<std::string>() : std::string());
        }
    }
    return t;
}

std::shared_ptr<CharacterDescription> Parse(int id) {
    const std::string folder = "characters/" + std::to_string(id);
    const auto layout = ReadJson(folder + "/layout.json", true);
    if (!layout) return nullptr;
    auto d = std::make_shared<CharacterDescription>();
    d->id = id;
    d->chatacterId = Int(*layout, "chatacterId", id);
    d->DefaultHairHeight = Num(*layout, "DefaultHairHeight", d->DefaultHairHeight);
    d->hairContainer = Str(*layout, "hairContainer", d->hairContainer);
    // File order is kept, because BuildPreview finds a parent only among the objects it has
    // already created.
    if (const auto o = layout->find("objects"); o != layout->end() && o->is_array())
        for (const auto& e : *o)
            if (e.is_object()) d->objects.push_back(ReadObject(e));
    if (const auto h = layout->find("hairComponents"); h != layout->end() && h->is_object()) {
        for (const auto& [field, value] : h->items()) {
            // The entry is made before the value is looked at, so a field holding null still
            // exists with an empty path list. In a frame list a non-string becomes "", which keeps
            // the later frames at their positions.
            auto& paths = d->hairComponents[field];
            if (value.is_string()) paths.push_back(value.get<std::string>());
            else if (value.is_array())
                for (const auto& p : value) paths.push_back(p.is_string() ? p.get<std::string>() : std::string());
        }
    }

    // The layout may point to a hair file elsewhere, so characters can share one; the path is
    // relative to the asset root, not to her folder.
    const auto hair = ReadJson(Str(*layout, "hairLayout", folder + "/hair.json"), true);
    if (!hair) return nullptr;
    // The hair file has the last word on the container: its "container" wins over the layout's
    // "hairContainer", which wins over the built-in name.
    d->hairContainer = Str(*hair, "container", d->hairContainer);
    d->hairColor = ColorOf(*hair, "hairColor", d->hairColor);
    if (const auto s = hair->find("strands"); s != hair->end() && s->is_array())
        for (const auto& e : *s)
            if (e.is_object()) d->strands.push_back(ReadStrand(e));
    // Sorting first lets the file list strands in any order; the loop below then needs just one
    // comparison per strand. Ids 0, 1, 3 fail at k = 2, and so do 0, 1, 1; a negative id sorts to
    // the front and fails at k = 0. An empty list passes.
    std::stable_sort(d->strands.begin(), d->strands.end(),
                     [](const StrandLayout& a, const StrandLayout& b) { return a.hairId < b.hairId; });
    for (std::size_t k = 0; k < d->strands.size(); ++k) {
        // hairId is the sibling index: the record's entry k must be the k-th strand.
        if (d->strands[k].hairId != static_cast<int>(k)) {
            engine::Log::Error("CONTENT: hair ids of character " + std::to_string(id) + " are not 0.." +
                               std::to_string(d->strands.size() - 1));
            return nullptr;
        }
    }

    if (const auto items = ReadJson(folder + "/items.json", true)) {
        for (const auto& [name, list] : items->items()) {
            if (list.is_array()) {
                d->items[name] = ReadTable(list);
            } else if (list.is_object()) {
                // A group of tables, such as the item buttons' icons: "icons/hat", ...
                for (const auto& [sub, inner] : list.items())
                    if (inner.is_array()) d->items[name + "/" + sub] = ReadTable(inner);
            }
        }
    }
    return d;
}

}  // namespace

std::shared_ptr<const CharacterDescription> LoadCharacterDescription(int id) {
    // Parsed once per process: the template is built on every salon visit.
    static std::map<int, std::shared_ptr<const CharacterDescription>> cache;
    const auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    auto parsed = Parse(id);
    // A null result is stored too, so a character that failed to load is neither read nor logged
    // again, and files corrected while the program runs are not picked up.
    cache[id] = parsed;
    return parsed;
}

std::vector<int> DescribedCharacterIds() {
    std::vector<int> ids;
    std::error_code ec;
    const std::filesystem::path root = engine::Resources::AssetPath("characters");
    // With the error code passed in, a folder that cannot be opened yields an empty range, and so
    // an empty list, instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        // Digits only and at most six of them, so std::stoi below can neither fail nor overflow.
        // Other folder names are passed over silently.
        if (name.empty() || name.size() > 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (engine::FileExists((entry.path() / "layout.json").string())) ids.push_back(std::stoi(name));
    }
    // Sorted as numbers, so 2 comes before 10, unlike the folder names as text.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Strand 25 gets 0.025, so neighbours lie 0.001 apart and the offset stays below 1. Ids outside
// 0..999 get no offset.
float StrandDepthOffset(int hairId) {
    return hairId >= 0 && hairId <= 999 ? static_cast<float>(hairId) / 1000.0f : 0.0f;
}

HairData FreshHairData(const StrandLayout& strand, engine::Color hairColor) {
    HairData h;
    h.hairID = strand.hairId;
    h.isRenderEnable = true;
    h.hairType = HairType::Default;
    h.hairOrientationType = strand.orientation;
    // Width goes to x and length to y; yScale below repeats the length, so the two must be changed
    // together.
    h.hairSize = engine::Vec3(strand.width, strand.length, 1.0f);
    // Through the same conversions the strand's transform uses, so the angle reads back as the
    // strand would save it.
    h.hairRotation = engine::EulerFromQuat(engine::QuatFromEuler(engine::Vec3(0, 0, strand.angle)));
    // The saved position already includes the depth offset: strand 12 laid out at z = 0 is stored
    // at z = 0.012. Code that places a strand from this record must not add it again.
    h.hairPosition = strand.position + engine::Vec3(0, 0, StrandDepthOffset(strand.hairId));
    h.hairColor = hairColor;
    h.hairOrderLayer = strand.sortingOrder;
    h.yScale = strand.length;
    return h;
}

}  // namespace tresselle
