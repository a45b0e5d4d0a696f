/*
 * Connects the shower to the swipe switch through two callbacks and to page changes through one
 * subscription, all made in Awake and undone in OnDestroy. The lambdas hold Refs and test them
 * before use, so the objects may be destroyed in either order.
 */
#include "game/screens/shower_page_link.h"

#include "game/screens/horizontal_scroll_snap_new.h"
#include "game/screens/swipe_handler.h"
#include "game/tools/shower.h"

namespace tresselle {

void ShowerPageLink::Awake() {
    if (!shower) return;
    if (swipeHandler) {
        engine::Ref<SwipeHandler> s = swipeHandler;
        shower->swipeHandlerIsSwipeEnable = [s] { return s && s->isSwipeEnable; };
        shower->swipeHandlerSetSwipeEnable = [s](bool on) {
            if (s) s->isSwipeEnable = on;
        };
    }
    engine::Ref<Shower> target = shower;
    listener_ = HorizontalScrollSnapNew::animating.Subscribe([target](bool on) {
        if (target) target->OnPageAnimating(on);
    });
    // Awake may return before subscribing, so this flag tells OnDestroy whether there is a
    // listener to remove.
    subscribed_ = true;
}

void ShowerPageLink::OnDestroy() {
    if (subscribed_) HorizontalScrollSnapNew::animating.Unsubscribe(listener_);
    subscribed_ = false;
    if (shower) {
        shower->swipeHandlerIsSwipeEnable = nullptr;
        shower->swipeHandlerSetSwipeEnable = nullptr;
    }
}

}  // namespace tresselle
