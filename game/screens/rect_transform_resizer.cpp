/*
 * Reads the target width once, at start, so later changes to it are not followed; an object
 * without a RectTransform is skipped.
 */
#include "game/screens/rect_transform_resizer.h"

#include "engine/ui/rect_transform.h"
#include "game/character/ui_gameplay.h"

namespace tresselle {

void RectTransformResizer::Start() {
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, UiGameplay::targetWidth());
}

}  // namespace tresselle
