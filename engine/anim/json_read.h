#pragma once
// Small checked readers for the animation JSON files: each reads one field of an object, fails
// with a message instead of throwing, and takes a default when the field is optional.
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

inline bool Fail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

inline bool ReadString(const nlohmann::json& obj, const char* key, std::string* out, std::string* error,
                       std::optional<std::string> fallback = std::nullopt) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (!fallback) return Fail(error, std::string(key) + " is missing");
        *out = *fallback;
        return true;
    }
    if (!it->is_string()) return Fail(error, std::string(key) + " must be a string");
    *out = it->get<std::string>();
    return true;
}

inline bool ReadNumber(const nlohmann::json& obj, const char* key, float* out, std::string* error,
                       std::optional<float> fallback = std::nullopt) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (!fallback) return Fail(error, std::string(key) + " is missing");
        *out = *fallback;
        return true;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        return Fail(error, std::string(key) + " must be a number");
    *out = it->get<float>();
    return true;
}

inline bool ReadBool(const nlohmann::json& obj, const char* key, bool* out, std::string* error,
                     std::optional<bool> fallback = std::nullopt) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (!fallback) return Fail(error, std::string(key) + " is missing");
        *out = *fallback;
        return true;
    }
    if (!it->is_boolean()) return Fail(error, std::string(key) + " must be true or false");
    *out = it->get<bool>();
    return true;
}

}  // namespace engine
