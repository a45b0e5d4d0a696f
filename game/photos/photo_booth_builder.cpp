#include "game/photos/photo_booth_builder.h"

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "game/photos/screenshot_handler.h"

namespace tresselle {

using engine::Vec2;

ScreenshotHandler* BuildPhotoBooth(const PhotoBoothSetup& setup) {
    engine::World& world = engine::World::Get();
    world.BeginBuild();
    engine::Canvas* overlay = engine::CreateCanvas("PhotoCaptureCanvas", setup.overlaySortingOrder);
    engine::Transform& root = overlay->transform();

    engine::Transform& targetParent = setup.targetParent ? *setup.targetParent : root;
    engine::RectTransform* target =
        engine::CreateRect("PhotoTargetRect", targetParent, {0.5f, 0.5f}, {0.5f, 0.5f}, setup.targetPosition,
                           setup.targetSize);

    // White at rest; the handler makes it transparent before the first frame.
    engine::Image* flash = engine::CreateImage("CameraFlash", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    flash->rectTransform()->Stretch(engine::Vec4(-40));  // a little past the edges on any aspect
    flash->gameObject().SetActive(false);

    // The card: the photo at four fifths of the frame, with a white edge around it.
    const Vec2 cardSize = setup.targetSize * 0.8f;
    engine::Image* card = engine::CreateImage("CapturePhoto", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, cardSize);
    card->raycastTarget = false;
    const Vec2 edge{cardSize.x * 36.0f / 704.0f, cardSize.y * 36.0f / 944.0f};
    const float strip = cardSize.y * 150.0f / 944.0f;
    engine::Image* cardEdge = engine::CreateImage("CardEdge", card->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                  {10, 10},
                                                  engine::Resources::Load<engine::Sprite>("art/photos/card_edge"));
    cardEdge->rectTransform()->Stretch(engine::Vec4(-edge.x, -strip, -edge.x, -edge.y));
    cardEdge->raycastTarget = false;

    engine::SceneObject* object = world.Create("ScreenshotHandler", &root);
    auto* handler = object->AddComponent<ScreenshotHandler>();
    handler->targetRect = target;
    handler->cameraFlashImage = flash;
    handler->capturePhoto = card;
    handler->homeButton = setup.homeButton;
    handler->bgColorScrollView = setup.bgColorScrollView;
    handler->cameraButton = setup.cameraButton;
    handler->uiGameplayPauseAllAssetsAnimation = setup.pauseAllAssetsAnimation;
    if (setup.cameraButton) {
        engine::Ref<ScreenshotHandler> h(handler);
        engine::BindClick(setup.cameraButton, "ScreenshotHandler.TakeScreenshot()", [h] {
            if (h) h->TakeScreenshot();
        });
    }
    world.EndBuild();
    return handler;
}

}  // namespace tresselle
