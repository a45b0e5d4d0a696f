#pragma once
// AdInHouseCanvas: the promotion pop-up. Before its first frame it shows the promotion picture in
// myImage; its yes, never and close buttons answer through the promotion.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace tresselle {

class AdInHouse;

class AdInHouseCanvas : public engine::Component {
public:
    engine::Ref<engine::Image> myImage;
    engine::Ref<AdInHouse> adInHouse;  // set by the promotion when it opens the pop-up

    void OnYesButtonClick();
    void OnNeverButtonClick();
    void InHouseCanvasClose();

protected:
    void Start() override;
};

// The pop-up template: a dimmed screen, a card with the picture, a clearly marked "from the makers
// of this game" title, and the yes, never and close buttons.
engine::Template MakeInHouseAdsTemplate();

}  // namespace tresselle
