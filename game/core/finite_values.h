#pragma once
// Guards against non-finite floats (NaN, +-Inf) reaching a character record: JSON has no
// spelling for them, so one such value would make the whole save file unreadable.
#include <cmath>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/log.h"

namespace tresselle {

template <class V>
bool AllFinite(const V& v) {
    for (int i = 0; i < V::length(); ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Stores `value` in `field` when every component is finite; otherwise keeps the field's last
// finite value and logs what was refused.
template <class V>
void StoreFinite(V& field, const V& value, const std::string& what) {
    if (AllFinite(value)) {
        field = value;
        return;
    }
    engine::Log::Error("RECORD: refused a non-finite " + what + "; kept the last finite value");
}

// How far a look's numbers may reach once they are applied to a strand: far beyond anything
// the salon makes (a strand is at most one and a half units long and sits within a few units of
// the head), and near enough that nothing drawn from them can overflow.
inline constexpr float kMaxLookMagnitude = 100.0f;

// `v` clamped to [lo, hi]; NaN becomes `fallback`.
inline float WithinReach(float v, float lo, float hi, float fallback) {
    if (std::isnan(v)) return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

template <class V>
V WithinReach(V v, float lo, float hi, float fallback) {
    for (int i = 0; i < V::length(); ++i) v[i] = WithinReach(v[i], lo, hi, fallback);
    return v;
}

}  // namespace tresselle
