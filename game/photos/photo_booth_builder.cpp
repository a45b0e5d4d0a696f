/*
 * Assembles the photo booth's objects in code and wires them to one ScreenshotHandler, which
 * BuildPhotoBooth returns. The overlay canvas comes first because it is the parent of the flash,
 * the card and the handler, and also of the framed rectangle when the setup names no other parent.
 * The handler's references are filled in before EndBuild. A null pointer in the setup only leaves
 * out what it would have wired.
 */
#include "game/photos/photo_booth_builder.h"

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "game/photos/follow_world_bounds.h"
#include "game/photos/screenshot_handler.h"

namespace tresselle {

using engine::Vec2;

namespace {

// A white instant-photo edge around the card's photo, wider at the bottom, with a doodle there
// and a strip of tape on top. Flat strips, so it fits a photo of any shape.
void BuildCardEdge(engine::Transform& card) {
    const engine::Color paper{1.0f, 0.992f, 0.973f, 1};
    constexpr float kSide = 30, kBottom = 130;
    // A strip is anchored along a whole edge of the card, so its size in that direction is added
    // to the card's own length and follows it when FitCardTo changes the card. The pivot lies on
    // the side that touches the card, which makes the strip grow outward.
    auto strip = [&](const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size) {
        engine::Image* img = engine::CreateImage(name, card, {0, 0}, pivot, {0, 0}, size, nullptr, paper);
        img->rectTransform()->SetAnchors(anchorMin, anchorMax);
        img->rectTransform()->SetAnchoredPosition({0, 0});
        img->raycastTarget = false;
    };
    // The top and bottom strips are 2 * 30 = 60 wider than the card and so close the corners; the
    // side strips add no height.
    strip("EdgeTop", {0, 1}, {1, 1}, {0.5f, 0}, {2 * kSide, kSide});
    strip("EdgeBottom", {0, 0}, {1, 0}, {0.5f, 1}, {2 * kSide, kBottom});
    strip("EdgeLeft", {0, 0}, {0, 1}, {1, 0.5f}, {kSide, 0});
    strip("EdgeRight", {1, 0}, {1, 1}, {0, 0.5f}, {kSide, 0});
    // Half of kBottom below the card's lower edge, 65 units, is the middle of the bottom strip.
    engine::Image* doodle = engine::CreateImage("Doodle", card, {0.5f, 0}, {0.5f, 0.5f}, {0, -kBottom * 0.5f},
                                                {420, 90}, engine::Resources::Load<engine::Sprite>("art/photos/card_doodle"));
    doodle->raycastTarget = false;
    engine::Image* tape = engine::CreateImage("Tape", card, {0.5f, 1}, {0.5f, 0.5f}, {0, kSide * 0.5f}, {180, 64},
                                              engine::Resources::Load<engine::Sprite>("art/photos/card_tape"));
    tape->raycastTarget = false;
}

}  // namespace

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
    // Stays off until ShowCard turns it on for a shot.
    flash->gameObject().SetActive(false);

    // The card: the photo at four fifths of the frame, with a white edge around it.
    const Vec2 cardSize = setup.targetSize * 0.8f;
    // FitCardTo later takes this size as the box a photo must fit: the default target of 880 x
    // 1180 gives 704 x 944. The card is created after the flash and has to show over it, because
    // the flash is still opaque when the card pops in.
    engine::Image* card = engine::CreateImage("CapturePhoto", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, cardSize);
    card->raycastTarget = false;
    BuildCardEdge(card->transform());

    engine::SceneObject* object = world.Create("ScreenshotHandler", &root);
    auto* handler = object->AddComponent<ScreenshotHandler>();
    handler->targetRect = target;
    handler->cameraFlashImage = flash;
    handler->capturePhoto = card;
    handler->homeButton = setup.homeButton;
    handler->bgColorScrollView = setup.bgColorScrollView;
    handler->cameraButton = setup.cameraButton;
    handler->uiGameplay = setup.uiGameplay;
    if (setup.frame) {
        auto* follow = target->gameObject().AddComponent<FollowWorldBounds>();
        follow->target = setup.frame;
    }
    if (setup.cameraButton) {
        // The button belongs to the scene and may outlive the handler, so the click holds a Ref
        // and tests it before the call.
        engine::Ref<ScreenshotHandler> h(handler);
        auto shoot = [h] {
            if (h) h->TakeScreenshot();
        };
        if (setup.cameraButton->GetComponent<engine::BoundAction>())
            setup.cameraButton->onClick.Subscribe(shoot);
        else
            engine::BindClick(setup.cameraButton, "ScreenshotHandler.TakeScreenshot()", shoot);
    }
    world.EndBuild();
    return handler;
}

}  // namespace tresselle
