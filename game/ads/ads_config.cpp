/*
 * Turns JSON text into ad settings on an all-or-nothing basis. Parsing works on a copy of the
 * caller's settings and moves it back only after the recognised keys have passed, so a refusal
 * leaves the caller's values whole. The file loader adds a size limit to this and turns a refusal
 * into one logged warning.
 */
#include "game/ads/ads_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace tresselle {

bool IsKnownAdsBackend(std::string_view name) { return name == "off" || name == "test"; }

namespace {

// A missing key counts as success and leaves `out` alone, which is how earlier values survive a
// partial file. Only a wrong type fails: "ads": 5 gives the reason "ads" is not a text.
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
        why = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

bool ParseAdsConfig(std::string_view text, AdsConfig& config, std::string* why) {
    std::string reason;
    // The last argument switches exceptions off: broken syntax comes back as a discarded value,
    // which the first check below refuses.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    AdsConfig c = config;
    auto fail = [&](std::string r) {
        if (why) *why = std::move(r);
        return false;
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (!ReadString(j, "ads", c.backend, reason)) return fail(reason);
    // Runs even when the key is absent, so an unknown name already in the caller's settings is
    // refused too.
    if (!IsKnownAdsBackend(c.backend)) return fail("\"ads\" must be \"off\" or \"test\"");
    if (auto it = j.find("isTestAds"); it != j.end()) {
        if (!it->is_boolean()) return fail("\"isTestAds\" is not true or false");
        c.isTestAds = it->get<bool>();
    }
    if (auto it = j.find("adUnits"); it != j.end()) {
        if (!it->is_object()) return fail("\"adUnits\" is not an object");
        const std::pair<const char*, std::string*> units[] = {
            {"banner", &c.bannerAdId},         {"interstitial", &c.interstitialAdId},
            {"video", &c.videoAdId},           {"testBanner", &c.testBannerAdId},
            {"testInterstitial", &c.testInterstitialAdId}, {"testVideo", &c.testVideoAdId}};
        for (auto [key, out] : units)
            if (!ReadString(*it, key, *out, reason)) return fail("adUnits: " + reason);
    }
    if (!ReadString(j, "promotionUrl", c.promotionUrl, reason)) return fail(reason);
    config = std::move(c);
    return true;
}

void LoadAdsConfigFile(const std::string& path, AdsConfig& config) {
    // Only nothing at all is the quiet case: a folder, a pipe (read without waiting), a link
    // that loops or a file too large is something a grown-up put there and should hear about.
    if (!engine::PathExists(path)) return;
    std::string why;
    std::optional<std::string> text = engine::ReadFileText(path, &why, kMaxAdsConfigBytes);
    // The order matters: without text the parser is skipped, and `why` then holds the reader's
    // reason rather than the parser's.
    if (!text || !ParseAdsConfig(*text, config, &why))
        engine::Log::Warning("CONFIG: " + path + " is not used: " + why);
}

}  // namespace tresselle
