#pragma once
// Tweens of user-interface values. Each is bound to the component it moves (it dies with it) and
// is killed by Tweens::Kill(&component). Defaults are those of every tween (out-quad, no delay,
// game time).
//
//   UiTweens::Alpha(curtain, 1.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true).OnComplete(fn);
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Image;
class OpacityGroup;
class ScrollView;
class RectTransform;

class UiTweens {
public:
    static Tween Color(Image& image, engine::Color to, float duration);
    // The image's alpha only.
    static Tween Fade(Image& image, float alpha, float duration);
    static Tween Alpha(OpacityGroup& group, float to, float duration);
    static Tween NormalizedPosition(ScrollView& view, Vec2 to, float duration);
    static Tween HorizontalNormalizedPosition(ScrollView& view, float to, float duration);
    static Tween VerticalNormalizedPosition(ScrollView& view, float to, float duration);
    static Tween AnchorPos(RectTransform& rect, Vec2 to, float duration);
    static Tween AnchorPosX(RectTransform& rect, float to, float duration);
    static Tween AnchorPosY(RectTransform& rect, float to, float duration);
};

}  // namespace engine
