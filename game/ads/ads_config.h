#pragma once
// Advertising and promotion settings: which ad network runs, the ad unit identifiers, whether the
// test units are used, and the promotion server's folder address.
//
// They come from the file D/config.json when it exists, and the command line (--ads,
// --promotion-url) overrides the file:
//   {
//     "ads": "off" | "test",
//     "isTestAds": true,
//     "adUnits": { "banner": "...", "interstitial": "...", "video": "...",
//                  "testBanner": "...", "testInterstitial": "...", "testVideo": "..." },
//     "promotionUrl": "https://example.org/wp-content/uploads/AdManagerInterstitial/"
//   }
// Every key is optional; an unknown key is ignored; a key of the wrong type makes the whole file
// count as unreadable (logged), and the built-in values stand.
#include <cstddef>
#include <string>
#include <string_view>

namespace tresselle {

struct AdsConfig {
    std::string backend = "off";  // "off" or "test"
    bool isTestAds = true;        // the test units are used unless this is switched off
    std::string bannerAdId, interstitialAdId, videoAdId;
    std::string testBannerAdId = "test-banner";
    std::string testInterstitialAdId = "test-interstitial";
    std::string testVideoAdId = "test-rewarded";
    std::string promotionUrl;  // empty: no promotion is fetched and none is offered
};

// Reads the JSON text above into `config` (keys absent from the text keep their value). False,
// with the reason in `why` and `config` untouched, when the text is not such a file.
bool ParseAdsConfig(std::string_view text, AdsConfig& config, std::string* why = nullptr);
// The largest configuration file read: a hand-written file of a few hundred bytes.
inline constexpr std::size_t kMaxAdsConfigBytes = std::size_t{1} << 20;
// Reads D/config.json into `config` when anything is at that path; a damaged file, one larger
// than kMaxAdsConfigBytes or something that is not a readable file is logged and ignored.
void LoadAdsConfigFile(const std::string& path, AdsConfig& config);

bool IsKnownAdsBackend(std::string_view name);

}  // namespace tresselle
