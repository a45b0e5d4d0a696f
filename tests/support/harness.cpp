/*
 * Drives the engine's process-wide state through one test. The constructor resets that state and
 * points the log, data directory, preferences, screen size and random seed at the test's options;
 * the destructor resets it again and closes what was opened. The pointer and key helpers only
 * queue events, and Step is the one place where a frame runs, so a press has no effect until a
 * frame is stepped. Since the state is shared, two harnesses must not be alive at once.
 */
#include "support/harness.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_engine.h"
#include "engine/core/background_work.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"

namespace engine::testing {
namespace {
// Runs at both ends of a harness, so a test neither inherits objects, tweens or input from the one
// before nor leaves its own behind.
void ResetEngine() {
    World::Get().Reset();
    Tweens::Clear();
    Input::Reset();
    Time::Reset();
    Resources::UnloadAll();
    Application::ResetQuit();
}
}  // namespace

SceneHarness::SceneHarness(HarnessOptions options) : options_(std::move(options)) {
    ResetEngine();
    if (!options_.reuseDataDir.empty()) {
        // A restart test relies on the earlier harness having called KeepDataDir; otherwise its
        // destructor has already deleted this folder.
        dataDir_ = options_.reuseDataDir;
    } else {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tresselle-test-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in tmpl itself, which is why tmpl is a
        // mutable string and is used as the result.
        dataDir_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp/tresselle-test");
    }
    Log::SetEnabled(true);
    // The sink captures this, so the destructor has to replace it before lines_ is destroyed.
    Log::SetSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
    DataDirectory::Set(dataDir_);
    Preferences::Open(dataDir_ + "/preferences.json");
    Screen::SetSize(options_.width, options_.height);
    Random::Seed(options_.seed);
    // An engine that is already running is left alone, and startedAudio_ makes sure that only the
    // harness that started it shuts it down.
    if (options_.audio && !AudioEngine::initialized()) {
        AudioEngine::Init(/*mute=*/true);
        startedAudio_ = true;
    }
}

SceneHarness::~SceneHarness() {
    ResetEngine();
    if (startedAudio_) AudioEngine::Shutdown();
    Preferences::Close();
    Log::SetSink({});
    Log::SetEnabled(false);  // the engine's default
    if (!keepDataDir_) {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void SceneHarness::Build(const std::function<void()>& builder) {
    World::Get().BeginBuild();
    builder();
    World::Get().EndBuild();
}

void SceneHarness::LoadScene(int index) {
    SceneManager::LoadScene(index);
    Step();
}

void SceneHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // As in a headless run of the program: work on other threads (a photo being written) is
        // done before the next frame, so a test sees the same frames however loaded the machine.
        BackgroundWork::WaitIdle(std::chrono::seconds(10));
        Input::BeginFrame();
        World::Get().Frame(options_.frameTime);
    }
}

void SceneHarness::Advance(double seconds) {
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    // The guard allows four times the expected frames plus eight: one second at 1/60 gives 60 * 4
    // + 8 = 248.
    const double target = Time::timeAsDouble() + seconds - 1e-9;
    // Guard against a zero time scale turning this into an endless loop.
    int guard = static_cast<int>(std::ceil(seconds / options_.frameTime)) * 4 + 8;
    while (Time::timeAsDouble() < target && guard-- > 0) Step();
}

bool SceneHarness::StepUntil(const std::function<bool()>& predicate, double maxSeconds) {
    // The limit is counted in frames, not read from the clock, so a stopped time scale cannot hang
    // the wait. The predicate is tested before each frame and once after the last, so one that
    // already holds costs no frame.
    const int frames = static_cast<int>(std::ceil(maxSeconds / options_.frameTime));
    for (int i = 0; i < frames; ++i) {
        if (predicate()) return true;
        Step();
    }
    return predicate();
}

Vec2 SceneHarness::WorldToScreen(Vec2 w) const {
    if (Camera* cam = Camera::main()) {
        const Vec3 p = cam->WorldToScreenPoint(Vec3(w, 0));
        return {p.x, p.y};
    }
    // Without a camera the view is centred on the origin and reaches 5 units up and down. At 540 x
    // 960, world (0, 2) becomes pixel (270, 672).
    const float size = 5.0f;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    return {(w.x / (size * aspect) + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
            (w.y / size + 1.0f) * 0.5f * static_cast<float>(Screen::height())};
}

Vec2 SceneHarness::UiToScreen(Vec2 r) const {
    // The y axis flips here: reference (540, 480) on a 540 x 960 screen becomes (270, 720).
    return {r.x / 1080.0f * static_cast<float>(Screen::width()),
            (1920.0f - r.y) / 1920.0f * static_cast<float>(Screen::height())};
}

void SceneHarness::PressWorld(Vec2 w) { PressScreen(WorldToScreen(w)); }
void SceneHarness::MoveWorld(Vec2 w) { MoveScreen(WorldToScreen(w)); }
void SceneHarness::PressScreen(Vec2 p) {
    // Remembered because Release takes no position and lifts the pointer where it last was.
    pointer_ = p;
    Input::QueuePointerDown(p);
}
void SceneHarness::MoveScreen(Vec2 p) {
    pointer_ = p;
    Input::QueuePointerMove(p);
}
void SceneHarness::PressUi(Vec2 r) { PressScreen(UiToScreen(r)); }
void SceneHarness::Release() { Input::QueuePointerUp(pointer_); }

void SceneHarness::TapWorld(Vec2 w) {
    PressWorld(w);
    // This step puts press and release in different frames.
    Step();
    Release();
    Step();
}

void SceneHarness::TapUi(Vec2 r) {
    PressUi(r);
    Step();
    Release();
    Step();
}

void SceneHarness::DragWorld(Vec2 from, Vec2 to, double seconds) {
    PressWorld(from);
    Step();
    // At least one move is made even for zero seconds, and the last one has t = 1, so the pointer
    // reaches `to` before release. Half a second at 1/60 takes 30 moves plus the press and release
    // frames.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / options_.frameTime)));
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        MoveWorld(from + (to - from) * t);
        Step();
    }
    Release();
    Step();
}

void SceneHarness::PressBack() {
    // Down and up are queued together, so both are waiting when the caller next steps.
    Input::QueueKeyDown(Key::Escape);
    Input::QueueKeyUp(Key::Escape);
}

void SceneHarness::PressKey(char key) {
    Input::QueueKeyDown(static_cast<Key>(key));
    Input::QueueKeyUp(static_cast<Key>(key));
}

bool SceneHarness::Logged(std::string_view line) const { return CountLogged(line) > 0; }

int SceneHarness::CountLogged(std::string_view line) const {
    int n = 0;
    // Whole lines must match; LoggedContaining is the one for fragments.
    for (const auto& l : lines_)
        if (l == line) ++n;
    return n;
}

bool SceneHarness::LoggedContaining(std::string_view part) const {
    for (const auto& l : lines_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace engine::testing
