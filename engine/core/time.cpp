/*
 * Advances both clocks from one unscaled step: at scale 0.5, a 0.02 s frame adds 0.01 s to scaled
 * time.
 */
#include "engine/core/time.h"

namespace engine {

void Time::BeginFrame(double unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    ++frameCount_;
    unscaledDelta_ = unscaledDt;
    delta_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDelta_;
    time_ += delta_;
}

void Time::Reset() {
    delta_ = unscaledDelta_ = time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
}

}  // namespace engine
