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

}  // namespace tresselle
