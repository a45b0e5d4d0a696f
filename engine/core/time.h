#pragma once
// Frame time. Scaled time drives gameplay, timed waits and tweens; unscaled time ignores the
// time scale. Times are kept in double so long sessions do not drift.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime() { return static_cast<float>(delta_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float timeScale() { return static_cast<float>(timeScale_); }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static std::uint64_t frameCount() { return frameCount_; }
    static constexpr float fixedDeltaTime() { return 0.02f; }

    // Called by the frame loop only.
    static void BeginFrame(double unscaledDt);
    static void Reset();

private:
    static inline double delta_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0, timeScale_ = 1;
    static inline std::uint64_t frameCount_ = 0;
};

}  // namespace engine
