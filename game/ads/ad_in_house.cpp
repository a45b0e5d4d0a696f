#include "game/ads/ad_in_house.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/web_request.h"
#include "game/ads/ad_in_house_canvas.h"
#include "game/ads/load_image.h"
#include "game/ads/promotion_text.h"
#include "game/core/data_helper.h"
#include "game/core/game_manager.h"

namespace tresselle {

using engine::Log;

namespace {

void SetReady(bool ready) {
    if (GameManager::instance) GameManager::instance->isInHouseAdReady = ready;
}

}  // namespace

void AdInHouse::ReadTextFile() {
    if (uRL.empty()) return;  // no server configured: no promotion at all
    if (!engine::Network::CanReach(uRL)) {
        Log::Info("No Connection Internet");
        SetReady(false);
        return;
    }
    if (!GameManager::instance) return;
    gameData = &GameManager::instance->gameData;
    // A stored promotion is reused on odd counts: with timesPlayed at 3 the saved one is loaded,
    // at 4 the text is fetched again. With no stored number the text is fetched either way.
    if (gameData->inHouseAdNumber > 0 && gameData->timesPlayed % 2 != 0) {
        LoadAd();
        return;
    }
    StartRoutine(GetText());
}

engine::Routine AdInHouse::GetText() {
    engine::WebLimits limits;
    limits.maxBytes = kMaxTextBytes;
    auto request = engine::WebRequest::Get(uRL + fileName, limits);
    co_await request->SendWebRequest();
    if (request->isNetworkError()) {
        Log::Info(request->error());
        SetReady(false);
        co_return;
    }
    ApplyText(request->text());
}

// Only a parsed promotion changes the record; the other outcomes leave the stored one as it was.
void AdInHouse::ApplyText(const std::string& text) {
    if (!gameData) return;
    const PromotionParse parse = ParsePromotionText(text, marketId);
    switch (parse.outcome) {
        case PromotionParse::Outcome::Ignored:
            return;
        case PromotionParse::Outcome::BadNumber:
            Log::Info(text);
            Log::Info("Either Text file is not present or Data is not correct in the file " + parse.error);
            return;
        case PromotionParse::Outcome::BadFileId:
            Log::Warning("CROSSPROMO: promotion ignored, " + parse.error);
            return;
        case PromotionParse::Outcome::Promotion:
            SaveGameData(parse.record.number, parse.record.fileId, parse.record.link);
            // Runs even when SaveGameData kept the old record, so an unchanged promotion still
            // gets its picture unless it was already answered.
            LoadAd();
            return;
    }
}

void AdInHouse::SaveGameData(int appNo, std::string appId, std::string url) {
    // The number alone identifies a promotion. If 7 is stored and refused, another 7 changes
    // nothing, even with a new link or picture id; an 8 replaces the record and clears the
    // refusal.
    if (!gameData || appNo == gameData->inHouseAdNumber) return;  // the earlier answer stands
    gameData->inHouseFileId = std::move(appId);
    gameData->isInHouseAdClicked = false;
    gameData->inHouseAdNumber = appNo;
    gameData->inHouseAdURL = std::move(url);
    DataHelper::Save(*gameData);
}

void AdInHouse::LoadAd() {
    if (!gameData || gameData->isInHouseAdClicked) return;
    const std::string id = gameData->inHouseFileId.value_or("");
    // A stored id comes from the server too (or from an older game): it must still be plain.
    if (!IsPlainFileId(id)) {
        Log::Warning("CROSSPROMO: stored promotion has no usable file id");
        return;
    }
    LoadImage::LoadSpriteToObject(uRL + id + imageExt, this);
}

void AdInHouse::ShowInHouseAdCanvas() {
    if (inHouseCanvas && inHouseCanvas->activeSelf()) return;  // one pop-up at a time
    // One the back key put away (deactivated) is replaced by a fresh one.
    InHouseCanvasClose();
    engine::SceneObject* popUp = engine::Instantiate(inHouseAdsTemplate);
    inHouseCanvas = popUp;
    // The pop-up reads this link in Start to find the picture, and its buttons answer through it,
    // so it is set as soon as the object exists.
    if (auto* canvas = popUp->GetComponentInChildren<AdInHouseCanvas>()) canvas->adInHouse = this;
    // The pop-up's canvas draws over the screen in screen space, so it needs no camera of its own.
}

void AdInHouse::InHouseAdClick() {
    if (gameData) {
        // Only a link that opened answers the promotion; one that did not keeps it on offer.
        const std::string link = gameData->inHouseAdURL.value_or("");
        if (!IsOpenablePromotionLink(link)) {
            Log::Warning("CROSSPROMO: link refused: not an https or store link");
        } else if (!engine::Application::OpenURL(link)) {
            Log::Warning("CROSSPROMO: link could not be opened");
        } else {
            gameData->isInHouseAdClicked = true;
            DataHelper::Save(*gameData);
        }
    }
    InHouseCanvasClose();
}

void AdInHouse::InHouseNeverClick() {
    if (gameData) {
        gameData->isInHouseAdClicked = true;
        DataHelper::Save(*gameData);
    }
    InHouseCanvasClose();
}

void AdInHouse::InHouseCanvasClose() {
    if (inHouseCanvas) engine::Destroy(inHouseCanvas.get());
    // Clears the reference at once, so the next ShowInHouseAdCanvas finds no pop-up and a second
    // close does nothing.
    inHouseCanvas.Reset();
}

}  // namespace tresselle
