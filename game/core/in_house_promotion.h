#pragma once
// What the game manager asks of the cross-promotion component (AdInHouse, in game/ads): read the
// promotion at start, tell whether its picture is loaded, and open its pop-up.
#include "engine/core/component.h"

namespace tresselle {

class InHousePromotion : public engine::Component {
public:
    virtual void ReadTextFile() = 0;
    virtual bool hasAdImage() const = 0;
    virtual void ShowInHouseAdCanvas() = 0;
};

}  // namespace tresselle
