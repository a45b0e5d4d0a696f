/*
 * Runs the photo booth's shots one at a time. TakeScreenshot takes the lock and starts
 * CaptureRoutine, which hides the buttons, reads the frame, waits for the file and hands over to
 * ShowCard. ShowCard chains the flash and card tweens, and a press on the settled card starts the
 * way back in OnMouseLeftClickDownInUpdate. The lock is busy_ together with the disabled camera
 * button; both are released when the card has been dismissed, when the shot is abandoned, or when
 * there is no flash or card to show.
 */
#include "game/photos/screenshot_handler.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/audio/audio_manager.h"
#include "game/photos/photo_capture.h"
#include "game/photos/photo_files.h"

namespace tresselle {

namespace {

// Silent when there is no AudioManager, so a shot does not depend on sound.
void PlaySound(SoundData::EAudio id) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(id, 1.0f, AudioManager::AudioType::Sound);
}

}  // namespace

// Keeps the flash's own colour with alpha 0 in tempColor, which the dismissal uses to reset the
// flash: opaque white becomes (1, 1, 1, 0).
void ScreenshotHandler::Start() {
    _camera = engine::Camera::main();
    if (cameraFlashImage) {
        tempColor = cameraFlashImage->color;
        tempColor.w = 0;
        cameraFlashImage->color = tempColor;
    }
    if (capturePhoto) {
        capturePhoto->gameObject().SetActive(false);
        engine::Tweens::Scale(capturePhoto->transform(), 0.0f, 0.0f);
    }
}

int ScreenshotHandler::getScreenShotNumber() {
    if (!engine::Preferences::HasKey("ScreenshotNumber")) engine::CreateDirectories(ScreenShotFolder());
    return NextScreenShotNumber();
}

// The backdrop list is closed for either value and is not opened again here, so it stays hidden
// after the shot.
void ScreenshotHandler::ToggleObject(bool isActive) {
    if (bgColorScrollView && bgColorScrollView->activeSelf()) bgColorScrollView->SetActive(false);
    if (homeButton) homeButton->SetActive(isActive);
}

void ScreenshotHandler::TakeScreenshot() {
    if (busy_) return;  // the button is off during a shot; a second call from code waits its turn
    PlaySound(SoundData::EAudio::Camera);
    busy_ = true;
    if (cameraButton) cameraButton->interactable = false;
    std::string why;
    // A failure is only logged and the shot goes on; if the write then fails too, CaptureRoutine
    // abandons the shot.
    if (!engine::DirectoryExists(ScreenShotFolder()) && !engine::CreateDirectories(ScreenShotFolder(), &why))
        engine::Log::Warning("PHOTOS: cannot create the photo folder: " + why);
    // The number is stored only after the write, so two shots under way at once could get the same
    // one: with 4 stored and no 5.png yet, both would get 5. The test of busy_ above rules that
    // out.
    const int number = getScreenShotNumber();
    const std::string fileName = ScreenShotFileName(number);
    const std::string path = ScreenShotFolder() + "/" + fileName;
    StartRoutine(CaptureRoutine(path, fileName, number));
}

// The strings are taken by value because the routine resumes after TakeScreenshot has returned and
// its locals are gone.
engine::Routine ScreenshotHandler::CaptureRoutine(std::string path, std::string fileName, int number) {
    engine::Log::Info("Path: " + path);
    ToggleObject(false);
    // The frame drawn without the hidden buttons.
    // Drawn whatever it looks like, so the picture is read from this very frame.
    engine::Renderer::Invalidate();
    co_await engine::EndOfFrame();
    std::optional<engine::RgbImage> image;
    if (targetRect && _camera) image = CaptureRect(*targetRect, *_camera);
    if (!image) {
        engine::Log::Warning("PHOTOS: nothing to capture");
        AbandonShot();
        co_return;
    }
    // The texture, width and height are taken now because the statement after them moves the
    // pixels out of the image.
    std::shared_ptr<engine::Texture> texture = TextureOfImage(*image);
    const int width = image->width, height = image->height;
    // Shared, so that the waiting lambda can hold a copy while the routine still reads the result
    // afterwards. A wait of zero seconds only asks for the state, so the game is not held up.
    std::shared_future<PhotoWriteResult> job = WritePngAsync(std::move(*image), path).share();
    // Built outside the co_await: GCC 12 destroys some temporaries of a co_await operand twice.
    auto written = engine::WaitUntil(
        [job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    co_await written;
    const PhotoWriteResult result = job.get();
    if (!result.written) {
        engine::Log::Warning("PHOTOS: the photo was not saved: " + result.error);
        AbandonShot();
        co_return;
    }
    engine::Preferences::SetInt("ScreenshotNumber", number);
    engine::Preferences::SetString(ScreenShotKey(fileName), engine::NowLocalDateTimeText());
    if (uiGameplay) uiGameplay->PauseAllAssetsAnimation();
    ToggleObject(true);
    if (capturePhoto) {
        capturePhoto->sprite = engine::Sprite::Create(texture, {0, 0, width, height}, {0.5f, 0.5f}, 100);
        FitCardTo(width, height);
        // Set back to 0 for each shot, so that ShowCard can grow the card to 1.
        capturePhoto->transform().SetLocalScale(engine::Vec3(0));
    }
    ShowCard();
}

void ScreenshotHandler::FitCardTo(int width, int height) {
    auto* rect = capturePhoto->GetComponent<engine::RectTransform>();
    if (!rect || width <= 0 || height <= 0) return;
    // Read once, before the first resize. Later sizeDelta holds the previous photo's fitted size,
    // and using that as the box would make cards smaller whenever the shape changes.
    if (cardBox_.x <= 0 || cardBox_.y <= 0) cardBox_ = rect->sizeDelta();
    // The largest size of the photo's shape inside the card's authored box.
    const float k = std::min(cardBox_.x / static_cast<float>(width), cardBox_.y / static_cast<float>(height));
    // A box of 704 x 944 and a photo of 1000 x 1180 give k = min(0.704, 0.8) = 0.704, so the card
    // becomes 704 x about 831.
    rect->SetSizeDelta({static_cast<float>(width) * k, static_cast<float>(height) * k});
}

// Each step starts in the completion of the one before: 0.4 to white, 0.1 to the second colour,
// then 1.0 for the card to grow and tilt. A press counts only after all of it, 1.5 in tween time.
// The callbacks run later, so they test self and the images again before using them.
void ScreenshotHandler::ShowCard() {
    if (!cameraFlashImage || !capturePhoto) {
        // Without the card there is nothing to wait for.
        busy_ = false;
        if (cameraButton) cameraButton->interactable = true;
        return;
    }
    engine::Ref<ScreenshotHandler> self(this);
    engine::Image& flash = *cameraFlashImage;
    flash.gameObject().SetActive(true);
    engine::UiTweens::Color(flash, {1, 1, 1, 1}, 0.4f).OnComplete([self] {
        if (!self || !self->cameraFlashImage) return;
        // The flash stays opaque behind the card until the dismissal resets it.
        engine::UiTweens::Color(*self->cameraFlashImage, {0, 1, 1, 1}, 0.1f).OnComplete([self] {
            if (!self || !self->capturePhoto) return;
            engine::Transform& card = self->capturePhoto->transform();
            self->capturePhoto->gameObject().SetActive(true);
            engine::Tweens::Scale(card, 1.0f, 1.0f);
            const float z = engine::Random::Range(-10.0f, 10.0f);  // both ends included
            engine::Tweens::Rotate(card, {0, 0, z}, 1.0f).OnComplete([self] {
                if (self) self->isPhotoCaptureScreen = true;
            });
            PlaySound(SoundData::EAudio::AssetsSelection);
        });
    });
}

// Reverses the entry: the card turns upright and shrinks, then the flash becomes transparent and
// is switched off, and only then can a new shot start.
void ScreenshotHandler::OnMouseLeftClickDownInUpdate() {
    GamePlayInput::OnMouseLeftClickDownInUpdate();
    if (!isPhotoCaptureScreen) return;
    if (capturePhoto) {
        engine::Ref<ScreenshotHandler> self(this);
        engine::Transform& card = capturePhoto->transform();
        engine::Tweens::Rotate(card, {0, 0, 0}, 0.4f);
        engine::Tweens::Scale(card, 0.0f, 0.4f).OnComplete([self] {
            if (!self) return;
            if (self->capturePhoto) self->capturePhoto->transform().SetLocalScale(engine::Vec3(0));
            // Kept as one lambda so that the button and busy_ are released in the same way whether
            // or not the flash image still exists.
            auto finish = [self] {
                if (!self) return;
                if (self->cameraFlashImage) self->cameraFlashImage->gameObject().SetActive(false);
                PlaySound(SoundData::EAudio::AssetsSelection);
                if (self->cameraButton) self->cameraButton->interactable = true;
                self->busy_ = false;
            };
            if (self->cameraFlashImage)
                engine::UiTweens::Color(*self->cameraFlashImage, self->tempColor, 0.0f).OnComplete(finish);
            else
                finish();
        });
    }
    // Cleared at once, not when the tweens end, so a second press while the card shrinks does not
    // start another dismissal.
    isPhotoCaptureScreen = false;
}

// No number was stored, so the next shot asks again and may get the same one.
void ScreenshotHandler::AbandonShot() {
    ToggleObject(true);
    if (cameraButton) cameraButton->interactable = true;
    busy_ = false;
}

}  // namespace tresselle
