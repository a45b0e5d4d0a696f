#pragma once
// RectTransformResizer: makes its rectangle as wide as the salon screen's usable width
// (UiGameplay::targetWidth) before its first frame, keeping its height.
#include "engine/core/component.h"

namespace tresselle {

class RectTransformResizer : public engine::Component {
protected:
    void Start() override;
};

}  // namespace tresselle
