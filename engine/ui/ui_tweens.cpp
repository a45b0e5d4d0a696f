/*
 * Wraps single interface properties as tweens. Each function hands Tweens::To the component, a
 * getter, a setter, the end value and the duration. The lambdas hold a raw pointer to the
 * component, so they rely on the tween being bound to it and ending with it.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace engine {

// Inside UiTweens the bare name Color means this function, hence engine::Color for the type. The
// setter writes all four channels, so running it beside Fade on one image makes both write the
// alpha.
Tween UiTweens::Color(Image& image, engine::Color to, float duration) {
    Image* p = &image;
    return Tweens::To<engine::Color>(image, p, [p] { return p->color; }, [p](engine::Color c) { p->color = c; }, to, duration);
}

Tween UiTweens::Fade(Image& image, float alpha, float duration) {
    Image* p = &image;
    return Tweens::To<float>(image, p, [p] { return p->color.w; }, [p](float a) { p->color.w = a; }, alpha, duration);
}

Tween UiTweens::Alpha(OpacityGroup& group, float to, float duration) {
    OpacityGroup* p = &group;
    return Tweens::To<float>(group, p, [p] { return p->alpha; }, [p](float a) { p->alpha = a; }, to, duration);
}

// Each step goes through SetNormalizedPosition, which clamps to 0..1 and clears the coasting
// speed. An ease that overshoots is therefore held at the end, and an axis whose content fits
// reads 0 and stays put.
Tween UiTweens::NormalizedPosition(ScrollView& view, Vec2 to, float duration) {
    ScrollView* p = &view;
    return Tweens::To<Vec2>(view, p, [p] { return p->normalizedPosition(); }, [p](Vec2 v) { p->SetNormalizedPosition(v); }, to,
                            duration);
}

// The setter reads the other axis afresh at each step instead of remembering it, so a horizontal
// and a vertical tween can run on one view together.
Tween UiTweens::HorizontalNormalizedPosition(ScrollView& view, float to, float duration) {
    ScrollView* p = &view;
    return Tweens::To<float>(view, p, [p] { return p->horizontalNormalizedPosition(); },
                             [p](float x) { p->SetHorizontalNormalizedPosition(x); }, to, duration);
}

Tween UiTweens::VerticalNormalizedPosition(ScrollView& view, float to, float duration) {
    ScrollView* p = &view;
    return Tweens::To<float>(view, p, [p] { return p->verticalNormalizedPosition(); },
                             [p](float y) { p->SetVerticalNormalizedPosition(y); }, to, duration);
}

Tween UiTweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
    RectTransform* p = &rect;
    return Tweens::To<Vec2>(rect, p, [p] { return p->anchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); }, to,
                            duration);
}

// Writes x back with the y of that moment, so it can run beside AnchorPosY. AnchorPos writes both
// coordinates and would compete with either of them.
Tween UiTweens::AnchorPosX(RectTransform& rect, float to, float duration) {
    RectTransform* p = &rect;
    return Tweens::To<float>(rect, p, [p] { return p->anchoredPosition().x; },
                             [p](float x) { p->SetAnchoredPosition({x, p->anchoredPosition().y}); }, to, duration);
}

Tween UiTweens::AnchorPosY(RectTransform& rect, float to, float duration) {
    RectTransform* p = &rect;
    return Tweens::To<float>(rect, p, [p] { return p->anchoredPosition().y; },
                             [p](float y) { p->SetAnchoredPosition({p->anchoredPosition().x, y}); }, to, duration);
}

}  // namespace engine
