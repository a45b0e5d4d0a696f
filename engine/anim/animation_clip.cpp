/*
 * Turns the JSON text of a clip into sorted curves and events, and samples the curves at a point
 * in time. FromJson hands each curve object to ReadCurve, which checks it and appends one curve,
 * or four for a colour; one bad element rejects the whole clip. For playback, LocalTime folds a
 * running playhead into the clip, and Evaluate finds the surrounding keys with KeyIndexAt and
 * blends them. That search relies on the time order set up while loading.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/json_read.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Maps property names in a file to enum values by exact match. Plain "color" is absent because
// ReadCurve expands it without looking here.
struct PropertyName {
    std::string_view name;
    AnimProperty property;
};
constexpr PropertyName kProperties[] = {
    {"position.x", AnimProperty::PositionX}, {"position.y", AnimProperty::PositionY},
    {"rotation.z", AnimProperty::RotationZ}, {"scale.x", AnimProperty::ScaleX},
    {"scale.y", AnimProperty::ScaleY},       {"color.r", AnimProperty::ColorR},
    {"color.g", AnimProperty::ColorG},       {"color.b", AnimProperty::ColorB},
    {"color.a", AnimProperty::ColorA},       {"sprite", AnimProperty::Sprite},
    {"active", AnimProperty::Active},
};

bool ReadInterp(const Json& key, KeyInterp* out, std::string* error) {
    *out = KeyInterp::Linear;
    const auto it = key.find("interp");
    if (it == key.end()) return true;
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s == "linear") return true;
        if (s == "smooth") {
            *out = KeyInterp::Smooth;
            return true;
        }
        if (s == "constant") {
            *out = KeyInterp::Constant;
            return true;
        }
    }
    *error = "interp must be \"linear\", \"smooth\" or \"constant\"";
    return false;
}

// One curve object of the file; "color" becomes four curves, everything else one.
bool ReadCurve(const Json& c, std::vector<AnimationCurve>& out, std::string* error) {
    if (!c.is_object()) return Fail(error, "a curve must be an object");
    std::string path, property;
    if (!ReadString(c, "path", &path, error, "") || !ReadString(c, "property", &property, error))
        return false;
    const auto keysIt = c.find("keys");
    if (keysIt == c.end() || !keysIt->is_array() || keysIt->empty())
        return Fail(error, "curve '" + path + "' " + property + ": keys must be a non-empty array");
    const std::string where = "curve '" + path + "' " + property + ": ";

    const bool isColor = property == "color";
    AnimationCurve curve;
    curve.path = path;
    if (!isColor) {
        const auto p = std::find_if(std::begin(kProperties), std::end(kProperties),
                                    [&](const PropertyName& n) { return n.name == property; });
        if (p == std::end(kProperties)) return Fail(error, where + "unknown property");
        curve.property = p->property;
    }
    // The channels start as copies of the curve with its path filled in. The colour loop counts up
    // from ColorR, so the four colour entries must stay consecutive and in r, g, b, a order in the
    // enum.
    std::vector<AnimationCurve> channels(isColor ? 4 : 1, curve);
    if (isColor)
        for (int i = 0; i < 4; ++i)
            channels[i].property = static_cast<AnimProperty>(static_cast<int>(AnimProperty::ColorR) + i);

    for (const Json& k : *keysIt) {
        if (!k.is_object()) return Fail(error, where + "a key must be an object");
        Keyframe key;
        if (!ReadNumber(k, "t", &key.time, error) || key.time < 0)
            return Fail(error, where + "key time t must be a number >= 0");
        if (!ReadInterp(k, &key.interp, error)) return Fail(error, where + *error);
        const auto v = k.find("v");
        if (v == k.end()) return Fail(error, where + "a key needs a value v");
        if (isColor) {
            if (!v->is_array() || v->size() != 4)
                return Fail(error, where + "a colour value is an array of four numbers");
            for (int i = 0; i < 4; ++i) {
                if (!(*v)[i].is_number())
                    return Fail(error, where + "a colour value is an array of four numbers");
                Keyframe ck = key;
                ck.value = (*v)[i].get<float>();
                channels[i].keys.push_back(ck);
            }
            continue;
        }
        AnimationCurve& ch = channels[0];
        switch (ch.property) {
            case AnimProperty::Sprite:
                if (!v->is_string()) return Fail(error, where + "a sprite value is a sprite path");
                // The index is taken before the push, so each key points at its own path. Sorting
                // later moves the keys but not the sprites: keys listed as t=1 "b", t=0 "a" give
                // sprites {b, a} and, once sorted, key values 1, 0.
                key.value = static_cast<float>(ch.sprites.size());
                ch.sprites.push_back(v->get<std::string>());
                break;
            case AnimProperty::Active:
                if (!v->is_boolean()) return Fail(error, where + "an active value is true or false");
                key.value = v->get<bool>() ? 1.0f : 0.0f;
                break;
            default:
                if (!v->is_number() || !std::isfinite(v->get<double>()))
                    return Fail(error, where + "the value must be a number");
                key.value = v->get<float>();
                break;
        }
        ch.keys.push_back(key);
    }
    // Nothing reaches out until the whole key list has been accepted, so a failed curve adds
    // nothing to the clip.
    for (AnimationCurve& ch : channels) {
        // Authors may list keys in any order; equal times keep their order (a jump).
        std::stable_sort(ch.keys.begin(), ch.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        out.push_back(std::move(ch));
    }
    return true;
}

}  // namespace

// upper_bound finds the first key strictly later than t, and the key before it is the answer. With
// key times 0, 1, 1, 2 and t=1 it stops at index 3 and returns 2, so the later of two equal keys
// wins.
int AnimationCurve::KeyIndexAt(float t) const {
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (it == keys.begin()) return 0;
    return static_cast<int>(it - keys.begin()) - 1;
}

// Blends from the key at or before t towards the next one; the earlier key's interp governs the
// whole span between them. A curve without keys gives 0.
float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    const int i = KeyIndexAt(t);
    const Keyframe& a = keys[i];
    if (t <= a.time || i + 1 >= static_cast<int>(keys.size()) || discrete() ||
        a.interp == KeyInterp::Constant)
        return a.value;
    const Keyframe& b = keys[i + 1];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    float u = (t - a.time) / span;
    // Remaps u with 3u^2 - 2u^3: u=0.25 becomes 0.15625, so between values 0 and 10 the result is
    // 1.5625 instead of 2.5.
    if (a.interp == KeyInterp::Smooth) u = u * u * (3.0f - 2.0f * u);
    return a.value + (b.value - a.value) * u;
}

// With length 2 and 5 seconds elapsed, a looping clip gives 1 and a non-looping one 2. At exactly
// 4 seconds the loop gives 0, so the wrap point shows the start of the clip, not its end.
float AnimationClip::LocalTime(double elapsed) const {
    if (length <= 0 || elapsed <= 0) return 0;
    if (!loop) return elapsed >= length ? length : static_cast<float>(elapsed);
    return static_cast<float>(std::fmod(elapsed, static_cast<double>(length)));
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, std::string name,
                                                       std::string* error) {
    // ReadInterp and the code below write through error without testing it, so a null from the
    // caller is replaced by a local string.
    std::string scratch;
    if (!error) error = &scratch;
    const std::optional<Json> parsed = ParseAnimationFile(text, "clip", error);
    if (!parsed) return nullptr;
    const Json& doc = *parsed;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    if (!ReadBool(doc, "loop", &clip->loop, error, false)) return nullptr;

    if (const auto curves = doc.find("curves"); curves != doc.end()) {
        if (!curves->is_array()) {
            *error = "curves must be an array";
            return nullptr;
        }
        for (const Json& c : *curves)
            if (!ReadCurve(c, clip->curves, error)) return nullptr;
    }
    if (const auto events = doc.find("events"); events != doc.end()) {
        if (!events->is_array()) {
            *error = "events must be an array";
            return nullptr;
        }
        for (const Json& e : *events) {
            AnimationEvent ev;
            if (!e.is_object() || !ReadNumber(e, "t", &ev.time, error) || ev.time < 0 ||
                !ReadString(e, "function", &ev.function, error) || ev.function.empty()) {
                *error = "an event needs a time t >= 0 and a function name";
                return nullptr;
            }
            if (!ReadString(e, "string", &ev.stringParameter, error, "") ||
                !ReadNumber(e, "float", &ev.floatParameter, error, 0.0f))
                return nullptr;
            clip->events.push_back(std::move(ev));
        }
        // Stable, so events at the same time keep their order in the file, which is also the order
        // they fire in.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    // Without an explicit length a clip lasts until its last key or event.
    float last = 0;
    // back() exists and is the latest key because ReadCurve rejects an empty key list and sorts
    // before it appends. A last key at 1.5 and an event at 2 give a default length of 2.
    for (const AnimationCurve& c : clip->curves) last = std::max(last, c.keys.back().time);
    for (const AnimationEvent& e : clip->events) last = std::max(last, e.time);
    // An explicit length may cut the clip off before its last key or event; zero is accepted too.
    if (!ReadNumber(doc, "length", &clip->length, error, last) || clip->length < 0) {
        *error = "length must be a number >= 0";
        return nullptr;
    }
    return clip;
}

}  // namespace engine
