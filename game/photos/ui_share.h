#pragma once
// UiShare: the share screen, a copy of the "ShareCanvas" template made by a gallery entry. The
// photo can be put in a frame and decorated with stickers (placed, dragged about, taken off
// newest first); the share button captures the decorated rectangle to D/ShareablePicture.png
// and hands it to the share sheet with the game's subject, text and store link. Closing the
// screen destroys it with all its stickers: the gallery's photo is never changed.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "game/core/item_tables.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace tresselle {

class UiShare : public engine::Component {
public:
    engine::Ref<engine::Canvas> thisCanvas;
    engine::Ref<engine::SceneObject> stickerScrollView;
    engine::Ref<engine::SceneObject> frameScrollView;
    engine::Ref<engine::Image> characterImage;
    engine::Ref<engine::RectTransform> targetRect;
    engine::Ref<engine::Image> characterBorderImage;
    engine::Template stickerTemplate;
    engine::Ref<engine::RectTransform> stickerSpawnParent;
    std::shared_ptr<GamesData> stickerData;
    std::shared_ptr<GamesData> FrameData;
    std::string androidRateUsLink;
    // Opens the grown-ups' gate and runs the action once it is passed; the gallery passes the
    // menu's. Without a gate nothing is shared.
    std::function<void(std::function<void()>)> askGrownUp;
    engine::Ref<engine::Camera> _camera;
    // The placed stickers, newest first.
    std::vector<engine::Ref<engine::SceneObject>> stickerList;

    // The two tab buttons pass "Sticker" and "Frame".
    void OnStrickerAndFrameButtonClick(std::string a_ScrollName);
    void BorderChange(int a_Id);
    void OnStickerPlace(int a_Id);
    void OnRemoveStickerButtonClick();
    void OnShareButtonClick();
    void OnCloseButtonClick();

    // A share is being captured and written.
    bool sharing() const { return sharing_; }

protected:
    void Awake() override;
    // The back key closes the screen by hiding it: a hidden share screen is gone for good.
    void OnDisable() override;
    // Each time the screen shows: an interstitial, if the ad manager's pacing allows one.
    void OnEnable() override;

private:
    engine::Routine ShareRoutine();
    void OpenShareSheet(const std::string& path);

    bool sharing_ = false;
};

}  // namespace tresselle
