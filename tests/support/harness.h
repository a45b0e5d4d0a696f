#pragma once
// SceneHarness: runs the real engine headless for a test. It gives the test a fresh temporary
// data directory and preferences store, a seeded random source, a fixed frame time, a pointer
// and keys to drive, and the log lines written since it started. Everything is torn down when
// it goes out of scope, so each test starts from nothing.
//
//   SceneHarness h;
//   h.Build([] { /* create objects as a scene builder would */ });
//   h.PressWorld({0, 2});  h.Step();      // press frame
//   h.MoveWorld({1, 1});   h.Step(10);    // held
//   h.Release();           h.Step();      // release frame
//   EXPECT_TRUE(h.Logged("Show welcome"));
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"

namespace engine::testing {

struct HarnessOptions {
    double frameTime = 1.0 / 60.0;
    int width = 540, height = 960;
    std::uint64_t seed = 1;
    // Keep the data directory of an earlier harness (a "restart" of the game).
    std::string reuseDataDir;
    // Open the audio engine on its silent stand-in, so clips load and sounds keep time.
    bool audio = true;
};

class SceneHarness {
public:
    SceneHarness() : SceneHarness(HarnessOptions{}) {}
    explicit SceneHarness(HarnessOptions options);
    ~SceneHarness();
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    const std::string& dataDir() const { return dataDir_; }
    // The temporary directory is removed at the end unless kept (for a restart test).
    void KeepDataDir() { keepDataDir_ = true; }
    double frameTime() const { return options_.frameTime; }
    // The frame time of the frames stepped from now on (a run whose frame rate changes).
    void SetFrameTime(double seconds) { options_.frameTime = seconds; }

    // Runs `builder` in a build scope, as a scene builder runs: everything it creates wakes
    // together when it returns.
    void Build(const std::function<void()>& builder);
    // Asks for the scene and steps the one frame in which the load takes effect.
    void LoadScene(int buildIndex);

    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of game time have passed.
    void Advance(double seconds);
    // Steps until the predicate holds or `maxSeconds` of game time passed; returns whether it held.
    bool StepUntil(const std::function<bool()>& predicate, double maxSeconds = 10.0);

    // Pointer, in world units of the main camera (the default view when there is none), in
    // screen pixels (bottom-left origin), or in 1080 x 1920 reference-canvas pixels (top-left).
    void PressWorld(Vec2 world);
    void MoveWorld(Vec2 world);
    void PressScreen(Vec2 pixel);
    void MoveScreen(Vec2 pixel);
    void PressUi(Vec2 reference);
    void Release();
    // Press, one frame, release, one frame.
    void TapWorld(Vec2 world);
    void TapUi(Vec2 reference);
    // Press at `from`, glide to `to` over `seconds` of frames, release; the frames are stepped.
    void DragWorld(Vec2 from, Vec2 to, double seconds);
    void PressBack();
    void PressKey(char key);

    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 UiToScreen(Vec2 reference) const;

    const std::vector<std::string>& logLines() const { return lines_; }
    bool Logged(std::string_view exactLine) const;
    bool LoggedContaining(std::string_view part) const;
    int CountLogged(std::string_view exactLine) const;
    void ClearLog() { lines_.clear(); }

private:
    HarnessOptions options_;
    std::string dataDir_;
    bool keepDataDir_ = false;
    bool startedAudio_ = false;
    std::vector<std::string> lines_;
    Vec2 pointer_{0, 0};
};

}  // namespace engine::testing
