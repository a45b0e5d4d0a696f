#pragma once
// HorizontalScrollSnapNew: the item pager of the salon. The tool bar is a strip of pages, one
// shown at a time; a page change slides the strip, the salon background, the chair and the photo
// frame together over one second, reframes the character for the photo pages (6 and 7), puts
// the current tool down and marks the page's button. A change is locked for one second.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"

namespace engine {
class Image;
class ScrollView;
}  // namespace engine

namespace tresselle {

class SwipeHandler;
class UiGameplay;

class HorizontalScrollSnapNew : public engine::Component {
public:
    // Raised with true when a page change starts, and with false once both the strip has
    // arrived and the one-second lock has cleared, whichever comes last (the strip's arrival
    // raises the lock's state, so a strip that lands first sends true, then false follows).
    // The shower ignores presses while it last heard true.
    static inline engine::Event<bool> animating;

    // Set by the scene builder.
    SwipeHandler* swipeHandler = nullptr;
    engine::ScrollView* horizontalScrollRect = nullptr;
    UiGameplay* uiGameplay = nullptr;
    int _itemsCount = 7;
    std::vector<engine::Image*> allButtonImage;
    engine::SpritePtr selected;
    engine::SpritePtr notSelected;

    // The index of the last page (pages are 0..itemsCount) and the page shown.
    int itemsCount() const { return _itemsCount; }
    int currentPage() const { return _currentPage; }
    bool isAnimating = false;
    // Scroll position of page p is offset * p.
    float offset = 0.0f;

    void ChangePage(int page);
    void ChangeSelectButtonImage(int page);

protected:
    void Awake() override;

private:
    engine::Routine DelayInButtonClick();
    int _currentPage = 0;
    // The strip of the change under way has arrived.
    bool stripArrived_ = true;
};

}  // namespace tresselle
