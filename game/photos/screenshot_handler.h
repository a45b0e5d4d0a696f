#pragma once
// ScreenshotHandler: the photo booth's camera. The photo button calls TakeScreenshot(): the
// framed rectangle of the drawn frame (without the home button and the backdrop list) is copied
// pixel for pixel into D/ScreenShot/<n>.png, time-stamped in the preferences for the gallery,
// and shown back as a photo card that pops in after a camera flash. A press anywhere dismisses
// the settled card; the photo button stays off from the shot until the card has gone.
//
// The PNG is encoded and written on a worker thread (see photo_capture.h); the number and the
// time stamp are stored only once the file is in place, so a full disk or an unwritable folder
// leaves the earlier photos and the preferences exactly as they were, and shows no card.
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/character/ui_gameplay.h"
#include "game/input/game_play_input.h"

namespace engine {
class Button;
class Camera;
class Image;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace tresselle {

class ScreenshotHandler : public GamePlayInput {
public:
    engine::Ref<UiGameplay> uiGameplay;
    engine::Ref<engine::SceneObject> bgColorScrollView;
    engine::Ref<engine::SceneObject> homeButton;
    engine::Ref<engine::Image> cameraFlashImage;
    engine::Ref<engine::RectTransform> targetRect;
    engine::Ref<engine::Image> capturePhoto;
    engine::Ref<engine::Button> cameraButton;
    engine::Ref<engine::Camera> _camera;
    bool isPhotoCaptureScreen = false;
    engine::Color tempColor{1, 1, 1, 0};

    // Bound to the photo button.
    void TakeScreenshot();
    void OnMouseLeftClickDownInUpdate() override;
    // The next photo number (never one whose file exists); creates the photo folder when the
    // store has no number yet. The number is stored when its photo has been written.
    int getScreenShotNumber();
    // Hides the backdrop list if it is showing, then shows or hides the home button.
    void ToggleObject(bool isActive);

    // A shot is under way: from TakeScreenshot until the card is dismissed (or the shot failed).
    bool busy() const { return busy_; }

protected:
    void Start() override;

private:
    engine::Routine CaptureRoutine(std::string path, std::string fileName, int number);
    void ShowCard();
    // Gives the card the photo's shape, as large as its authored box allows.
    void FitCardTo(int width, int height);
    // Puts the buttons back after a shot that saved nothing.
    void AbandonShot();

    bool busy_ = false;
    engine::Vec2 cardBox_{0, 0};
};

}  // namespace tresselle
