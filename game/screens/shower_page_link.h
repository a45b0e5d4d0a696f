#pragma once
// ShowerPageLink: wires the shower head to the pager: the shower ignores presses while a page
// change is under way, and switches swiping off while it is in the player's hand.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/screens/swipe_handler.h"
#include "game/tools/shower.h"

namespace tresselle {

class ShowerPageLink : public engine::Component {
public:
    // Set by the scene builder.
    engine::Ref<Shower> shower;
    engine::Ref<SwipeHandler> swipeHandler;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::ListenerId listener_ = 0;
    bool subscribed_ = false;
};

}  // namespace tresselle
