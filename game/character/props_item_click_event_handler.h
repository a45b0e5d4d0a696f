#pragma once
// PropsItemClickEventHandler: the item buttons of the make-up and accessory lists. Each puts the
// item on the character, makes her react, writes the choice into the current character record
// (saved later by the game manager) and plays one of the eight "apply" sounds. Choosing the hat,
// necklace, sunglasses or dress already worn takes it off; make-up never comes off. The photo
// background buttons unroll a new backdrop behind the photo booth instead.
#include "engine/core/component.h"

namespace tresselle {

class UiGameplay;

class PropsItemClickEventHandler : public engine::Component {
public:
    // The gameplay screen: the first one in the scene, found when this first wakes.
    UiGameplay* uiGameplay = nullptr;

    void OnlipButtonClick(int a_Id);
    void OnEyeBrowButtonClick(int a_Id);
    void OnEyeLashButtonClick(int a_Id);
    void OnRoseMakeUpButtonClick(int a_Id);
    void OnEyeShadowButtonClick(int a_Id);
    void OnSunglassButtonClick(int a_Id);
    void OnNakelaceButtonClick(int a_Id);
    void OnHatButtonClick(int a_Id);
    void OnDressButtonClick(int a_Id);
    void OnPhotoBoothButtonClick(int a_Id);

protected:
    void Awake() override;
};

}  // namespace tresselle
