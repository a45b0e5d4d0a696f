/*
 * Tests replay scripts in two halves: JSON text is parsed into a list of steps, then those steps
 * are played into a running scene. The parse tests check the resulting fields, or the message left
 * in the error string when a script is refused. The run tests hand the parsed script to RunReplay
 * with a callback that steps the harness, so each call of it is one frame of the scene. What the
 * scene saw is read back from a component that logs pointer and key events.
 */
#include <gtest/gtest.h>

#include "app/replay.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "support/harness.h"

namespace {
using namespace tresselle::app;

TEST(ReplayParse, TheDocumentedScriptParses) {
    std::string error;
    auto s = ParseReplay(R"({ "window": [540, 960], "seed": 7,
      "steps": [ {"wait": 2.5}, {"press": {"world": [0.0, 2.0]}}, {"move": {"world": [1.0, 1.0]}, "seconds": 0.5},
                 {"release": {}}, {"press": {"ui": [540, 1800]}}, {"release": {}}, {"key": "escape"},
                 {"screenshot": "after-cut"} ] })",
                         &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->width, 540);
    EXPECT_EQ(*s->seed, 7u);
    // An assertion rather than an expectation, because the lines below index up to step 7.
    ASSERT_EQ(s->steps.size(), 8u);
    EXPECT_EQ(s->steps[2].kind, ReplayStep::Kind::Move);
    EXPECT_DOUBLE_EQ(s->steps[2].seconds, 0.5);
    EXPECT_EQ(s->steps[4].point->space, ReplayPoint::Space::Ui);
    EXPECT_EQ(s->steps[7].text, "after-cut");
}

TEST(ReplayParse, BadScriptsAreRefusedWithTheStepNamed) {
    struct Case {
        const char* script;
        const char* mentions;
    };
    const Case cases[] = {
        {"not json", "not valid JSON: parse error at line 1, column 2"},
        {"[1, 2]", "not a JSON object"},
        {"{\"steps\": [{\"press\": [1e400, 0]}]}", "number overflow parsing '1e400'"},
        {R"({"steps": 3})", "\"steps\""},
        {R"({"steps": [{"jump": 1}]})", "step 0: unknown step jump"},
        {R"({"steps": [{"wait": 1}, {"wait": -1}]})", "step 1"},
        {R"({"steps": [{"press": {"world": [1]}}]})", "two numbers"},
        {R"({"steps": [{"press": {"moon": [1, 2]}}]})", "unknown point space"},
        {R"({"steps": [{"press": {"ui": [1, 2]}, "seconds": 1}]})", "only \"move\""},
        {R"({"steps": [{"key": "F13"}]})", "\"key\""},
        {R"({"steps": [{"screenshot": "../escape"}]})", "\"screenshot\""},
        {R"({"steps": [{"screenshot": "a/b"}]})", "\"screenshot\""},
        {R"({"window": [10, 10], "steps": []})", "\"window\""},
        {R"({"seed": -3, "steps": []})", "\"seed\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseReplay(c.script, &error)) << c.script;
        // The expected text may sit anywhere in the message. Steps count from zero, so the wait of
        // -1 in second place is reported as "step 1".
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.script << " -> " << error;
    }
}

// A component that writes down where the pointer was pressed and released.
class PointerLog : public engine::Component {
public:
    std::vector<std::string> events;

protected:
    void Update() override {
        using engine::Input;
        const auto p = Input::mousePosition();
        if (Input::GetMouseButtonDown(0)) events.push_back("down " + Fmt(p));
        if (Input::GetMouseButtonUp(0)) events.push_back("up " + Fmt(p));
        if (Input::GetKeyDown(engine::Key::Escape)) events.push_back("escape");
    }
    // Rounds to the nearest pixel, so a converted position of 269.9999 still logs as 270, where a
    // bare cast would give 269.
    static std::string Fmt(engine::Vec2 p) {
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," + std::to_string(static_cast<int>(std::lround(p.y)));
    }
};

TEST(ReplayRun, StepsDrivePointerAndKeysAtTheRightPixels) {
    engine::testing::SceneHarness h;  // 540 x 960, no camera: the default view
    auto* log = engine::World::Get().Create("log")->AddComponent<PointerLog>();
    h.Step();
    std::string error;
    auto s = ParseReplay(R"({"steps": [{"press": {"world": [0, 0]}}, {"move": {"ui": [1080, 0]}, "seconds": 0.1},
                                      {"release": {}}, {"tap": {"screen": [10, 20]}}, {"key": "escape"}]})",
                         &error);
    ASSERT_TRUE(s) << error;
    int frames = 0;
    ASSERT_TRUE(RunReplay(*s, "", h.frameTime(), [&] { ++frames, h.Step(); }, &error)) << error;
    // World 0,0 is the middle of the 540 x 960 window. The ui point 1080,0 lands at 540,960: ui x
    // is halved here, and its y starts at the top while pixels count from the bottom. Screen
    // points pass unchanged. The release names no point and happens where the move ended.
    EXPECT_EQ(log->events, (std::vector<std::string>{"down 270,480", "up 540,960", "down 10,20", "up 10,20", "escape"}));
    // In step order: press 1, the 0.1 s move 6, release 1, tap 2 (down and up on separate frames),
    // key 1.
    EXPECT_EQ(frames, 1 + 6 + 1 + 2 + 1);
}

TEST(ReplayRun, AScreenshotWithoutARendererFailsClearly) {
    engine::testing::SceneHarness h;
    std::string error;
    auto s = ParseReplay(R"({"steps": [{"screenshot": "x"}]})", &error);
    // Parsing must succeed, so that the failure below can come only from running the step.
    ASSERT_TRUE(s);
    EXPECT_FALSE(RunReplay(*s, h.dataDir(), h.frameTime(), [&] { h.Step(); }, &error));
    EXPECT_NE(error.find("step 0"), std::string::npos);
}

}  // namespace
