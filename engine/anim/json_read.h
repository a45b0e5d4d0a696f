#pragma once
// Small checked readers for the animation JSON files: each reads one field of an object, fails
// with a message instead of throwing, and takes a default when the field is optional.
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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

// Parses a whole animation file and checks its "kind" ("clip" or "controller"); nothing, with
// the reason in `error`, when it is not that kind of file.
inline std::optional<nlohmann::json> ParseAnimationFile(std::string_view text, const std::string& kind,
                                                        std::string* error) {
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    std::string found;
    if (!ReadString(doc, "kind", &found, error) || found != kind) {
        Fail(error, "kind must be \"" + kind + "\"");
        return std::nullopt;
    }
    return doc;
}

}  // namespace engine
