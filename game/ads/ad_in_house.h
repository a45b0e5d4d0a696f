#pragma once
// AdInHouse: the cross-promotion of the maker's other apps. At start it fetches the promotion
// text from the server folder uRL (or, on every second launch, reuses the promotion it stored),
// has the promotion's picture loaded (downloaded once, then read from the data folder), and opens
// the promotion pop-up when the game manager asks, on every third menu load, until the player
// follows or refuses it. A new promotion number on the server makes it active again.
//
// With no server folder configured (uRL empty) nothing is fetched and nothing is offered.
//
// The server is not trusted: the text is read by ParsePromotionText (a plain file id only, a final
// line break trimmed), text and picture downloads are bounded in size and time, only https and
// store links are opened, and the yes button goes through the grown-ups' gate.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"
#include "game/core/game_data.h"
#include "game/core/in_house_promotion.h"

namespace tresselle {

class AdInHouse : public InHousePromotion {
public:
    // The largest promotion text and picture that are read; anything larger is abandoned.
    static constexpr std::size_t kMaxTextBytes = 4 * 1024;
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;
    // The largest picture side, in pixels, that is accepted at all.
    static constexpr int kMaxPictureSide = 4096;
    // The largest side kept: the pop-up shows the picture 800 reference units wide, about this
    // many pixels on the largest screens; a larger picture is scaled down to it once, on loading.
    static constexpr int kShownPictureSide = 1024;

    // The grown-ups' gate: asked to let a grown-up through, it calls `passed` if one does. Set by
    // the screens that own the gate; while it is empty the yes button opens nothing.
    static inline std::function<void(std::function<void()> passed)> grownUpsGate;

    std::string uRL;  // the server folder, ending in "/"; empty: no promotion
    std::string fileName = "android_tresselle.txt";
    std::string imageExt = ".png";
    std::string marketId = "market://details?id=";
    GameData* gameData = nullptr;  // the game manager's record, taken in ReadTextFile
    std::shared_ptr<engine::Texture> adImage;
    engine::Template inHouseAdsTemplate;
    engine::Ref<engine::SceneObject> inHouseCanvas;

    void ReadTextFile() override;
    engine::Routine GetText();
    void SaveGameData(int appNo, std::string appId, std::string url);
    void LoadAd();
    void ShowInHouseAdCanvas() override;
    bool hasAdImage() const override { return adImage != nullptr; }

    void InHouseAdClick();
    void InHouseNeverClick();
    void InHouseCanvasClose();

    // The parsed text, applied as GetText does after its download (for tests and tools).
    void ApplyText(const std::string& text);
};

}  // namespace tresselle
