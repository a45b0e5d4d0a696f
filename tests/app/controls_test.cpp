/*
 * Drives replay scripts through a scene harness to check that a control can be found, pressed and
 * listed by the action bound to it, not just by its position. Play parses a script and runs it
 * while the harness steps the frames; the tests then read the outcome from the error text, the
 * stored click count or the JSON list of controls. The button tests share a fixture that loads the
 * check scene. The collider test builds its own small world with a camera, and the parser test
 * needs no scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/check_scenes.h"
#include "app/controls.h"
#include "app/replay.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "support/harness.h"

namespace {
using namespace tresselle::app;
using engine::testing::SceneHarness;

// Matched as text with its arguments: the "other arguments" case below asks for the same method
// with (1) and finds no control.
constexpr const char* kCheckAction = "ButtonCheck.OnCheckButtonClick()";

// Runs a replay script on the harness; returns the error (empty on success).
std::string Play(SceneHarness& h, const std::string& script, const std::string& shotDir = "") {
    std::string error;
    auto s = ParseReplay(script, &error);
    // The prefix tells a script that could not be read from one that failed while running, since
    // both come back as the same string.
    if (!s) return "parse: " + error;
    if (!RunReplay(*s, shotDir, h.frameTime(), [&] { h.Step(); }, &error)) return error;
    return "";
}

struct CheckScene : ::testing::Test {
    SceneHarness h;
    void SetUp() override {
        RegisterCheckScenes();
        h.LoadScene(kButtonCheckScene);
        h.Step(2);
    }
    // Looked up afresh on each call because the case table reloads the scene, so a kept pointer
    // would belong to the earlier one. Nothing is checked for null: call it only while the check
    // scene is loaded.
    engine::Button* button() { return engine::World::Get().Find("CheckButton")->GetComponent<engine::Button>(); }
};

TEST_F(CheckScene, ATapByActionReachesTheHandlerWhereverTheButtonIs) {
    EXPECT_EQ(Play(h, R"j({"steps": [{"tap": {"action": "ButtonCheck.OnCheckButtonClick()"}}]})j"), "");
    EXPECT_EQ(engine::Preferences::GetInt("checkButtonClicks"), 1);
    EXPECT_TRUE(h.Logged("CHECK: button clicked 1"));

    // Moved to the bottom-left corner, away from where the first tap went: still found.
    button()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-200, -700});
    // The moved button gets a frame before the next script looks for it.
    h.Step();
    EXPECT_EQ(Play(h, R"j({"steps": [{"press": {"action": "ButtonCheck.OnCheckButtonClick()"}}, {"release": {}},
                                   {"move": {"ui": [1000, 100]}}, {"move": {"action": "ButtonCheck.OnCheckButtonClick()"}},
                                   {"tap": {"action": "ButtonCheck.OnCheckButtonClick()"}}]})j"),
              "");
    // One click from the first script, one from the press and release, one from the last tap. The
    // two moves add none.
    EXPECT_EQ(engine::Preferences::GetInt("checkButtonClicks"), 3);
}

TEST_F(CheckScene, AnActionThatCannotBePressedFailsNamingTheStepAndTheAction) {
    struct Case {
        const char* name;
        // Runs on the live button after the scene has loaded. It is empty where only the action
        // asked for is wrong.
        std::function<void(engine::Button*)> arrange;
        const char* action;
        // A part of the error, not its whole text.
        const char* mentions;
    };
    // An inactive button counts as not there at all, while one that is off screen or faded out is
    // found and then refused as not visible. The expected texts keep the two apart.
    const Case cases[] = {
        {"unknown", [](engine::Button*) {}, "ButtonCheck.OnNothing()", "no control on screen is bound to ButtonCheck.OnNothing()"},
        {"other arguments", [](engine::Button*) {}, "ButtonCheck.OnCheckButtonClick(1)", "bound to ButtonCheck.OnCheckButtonClick(1)"},
        {"not interactable", [](engine::Button* b) { b->interactable = false; }, kCheckAction, "not interactable"},
        {"inactive", [](engine::Button* b) { b->gameObject().SetActive(false); }, kCheckAction, "no control on screen"},
        {"off screen",
         [](engine::Button* b) { b->GetComponent<engine::RectTransform>()->SetAnchoredPosition({3000, 0}); },
         kCheckAction, "not visible"},
        {"faded out",
         [](engine::Button* b) { b->gameObject().AddComponent<engine::OpacityGroup>()->alpha = 0; },
         kCheckAction, "not visible"},
        {"covered",
         [](engine::Button* b) {
             // The curtain joins the button's own parent after it, so it is drawn on top, and its
             // 1000 x 1000 units hide the whole 640 x 400 button.
             auto& root = b->transform().parent()->gameObject();
             engine::CreateImage("Curtain", root.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
         },
         kCheckAction, "covered: a press at its centre reaches 'CheckCanvas/Curtain'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for every case.
        h.LoadScene(kButtonCheckScene);
        h.Step(2);
        c.arrange(button());
        h.Step();
        // The harmless frames step comes first so that the failing tap has index 1. An error that
        // always named step 0 would not pass.
        const std::string script =
            std::string(R"j({"steps": [{"frames": 1}, {"tap": {"action": ")j") + c.action + R"j("}}]})j";
        const std::string error = Play(h, script);
        EXPECT_NE(error.find("step 1: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // A refused tap must not reach the handler either.
        EXPECT_EQ(engine::Preferences::GetInt("checkButtonClicks"), 0);
    }
}

TEST_F(CheckScene, TheControlsFileListsTheButtonWithItsActionAndRect) {
    const std::string dir = h.dataDir() + "/shots";
    ASSERT_EQ(Play(h, R"j({"steps": [{"controls": "check"}]})j", dir), "");
    std::string why;
    auto text = engine::ReadFileText(dir + "/check.json", &why);
    ASSERT_TRUE(text) << why;
    const auto doc = nlohmann::json::parse(*text);
    ASSERT_TRUE(doc.is_array());
    // The entries are read by index from here on, so a wrong count has to end the test.
    ASSERT_EQ(doc.size(), 1u) << *text;
    const auto& c = doc[0];
    EXPECT_EQ(c["action"], kCheckAction);
    EXPECT_EQ(c["path"], "CheckCanvas/CheckButton");
    EXPECT_EQ(c["interactable"], true);
    EXPECT_EQ(c["visible"], true);
    EXPECT_EQ(c["reachable"], true);
    // 640 x 400 reference units centred on a 540 x 960 window (half the reference size).
    ASSERT_EQ(c["rect"].size(), 4u);
    // In the 1080 x 1920 reference area the left edge is (1080 - 640) / 2 = 220 and the top is
    // (1920 - 400) / 2 = 760. The tolerance of one unit is half a window pixel.
    const float want[4] = {220, 760, 640, 400};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c["rect"][i].get<float>(), want[i], 1.0f) << i;

    // A tap at the listed rect's centre, as a {"ui": [x, y]} point, reaches the button.
    const float cx = c["rect"][0].get<float>() + c["rect"][2].get<float>() / 2;
    const float cy = c["rect"][1].get<float>() + c["rect"][3].get<float>() / 2;
    // The centre works out as 220 + 320 = 540 and 760 + 200 = 960. This holds only while the
    // listed rects and the "ui" points use the same units.
    ASSERT_EQ(Play(h, R"j({"steps": [{"tap": {"ui": [)j" + std::to_string(cx) + ", " + std::to_string(cy) + "]}}]}"), "");
    EXPECT_EQ(engine::Preferences::GetInt("checkButtonClicks"), 1);

    // Disabled, it is still listed, as not interactable.
    button()->interactable = false;
    h.Step();
    // With or without the extension the step writes the same check.json, replacing the earlier
    // list.
    ASSERT_EQ(Play(h, R"j({"steps": [{"controls": "check.json"}]})j", dir), "");
    const auto again = nlohmann::json::parse(*engine::ReadFileText(dir + "/check.json"));
    EXPECT_EQ(again[0]["interactable"], false);
    EXPECT_EQ(again[0]["reachable"], false);

    // Under a pop-up it is still listed, shown and pressable, but out of a finger's reach.
    button()->interactable = true;
    engine::CreateImage("Curtain", button()->transform().parent()->gameObject().transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                        {0, 0}, {1000, 1000});
    h.Step();
    ASSERT_EQ(Play(h, R"j({"steps": [{"controls": "check.json"}]})j", dir), "");
    const auto covered = nlohmann::json::parse(*engine::ReadFileText(dir + "/check.json"));
    EXPECT_EQ(covered[0]["visible"], true);
    EXPECT_EQ(covered[0]["interactable"], true);
    // Reachable takes in what lies on top of the control; the other two flags describe the control
    // alone and stay true here.
    EXPECT_EQ(covered[0]["reachable"], false);
}

// Play is called without a folder, so there is nowhere to write the list. The frames step again
// puts the failing one at index 1.
TEST_F(CheckScene, AControlsStepWithoutAFolderFailsNamingTheStep) {
    const std::string error = Play(h, R"j({"steps": [{"frames": 1}, {"controls": "c"}]})j");
    EXPECT_NE(error.find("step 1"), std::string::npos) << error;
}

// A world object whose collider takes the press, as the salon's props do.
class PressCounter : public engine::Component, public engine::IPointerDownOnCollider {
public:
    int presses = 0;
    // Counts the down half of a tap, so one tap adds one.
    void OnMouseDown() override { ++presses; }
};

TEST(WorldControls, AColliderControlIsFoundThroughTheCamera) {
    SceneHarness h;
    PressCounter* counter = nullptr;
    h.Build([&] {
        auto* cam = engine::World::Get().Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({1, 0, -10});  // the view is shifted: world 1,0 is the centre
        // Half the view's height: the view is 10 units tall and 10 * 540 / 960 = 5.625 wide.
        cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
        auto* prop = engine::World::Get().Create("Hat");
        prop->transform().SetPosition({2, -1, 0});
        prop->AddComponent<engine::BoxCollider2D>()->size = {1, 2};
        counter = prop->AddComponent<PressCounter>();
        // The tap below finds the hat by this text, while the press itself is counted by the
        // PressCounter.
        engine::RecordAction(prop, "PropsItemClickEventHandler.OnHatButtonClick(3)");
        // Another hat behind it on the same spot but further from the camera: never the one pressed.
        auto* hidden = engine::World::Get().Create("HatBehind");
        hidden->transform().SetPosition({-2, 3, 5});
        hidden->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
        hidden->AddComponent<PressCounter>();
        engine::RecordAction(hidden, "PropsItemClickEventHandler.OnHatButtonClick(4)");
    });
    h.Step();
    EXPECT_EQ(Play(h, R"j({"steps": [{"tap": {"action": "PropsItemClickEventHandler.OnHatButtonClick(3)"}}]})j"), "");
    EXPECT_EQ(counter->presses, 1);

    const auto controls = ListControls();
    ASSERT_EQ(controls.size(), 2u);
    // World 1.5..2.5 x -2..0 with the view 5.625 x 10 units centred on 1,0 in a 540 x 960 window:
    // 96 reference pixels per world unit.
    const ControlInfo& hat = controls[0];
    EXPECT_EQ(hat.path, "Hat");
    EXPECT_TRUE(hat.interactable);
    EXPECT_TRUE(hat.visible);
    // 960 window pixels over 10 units make 96 per unit, which is 192 in the reference area. The
    // left edge, world 1.5, is half a unit right of the camera: 540 + 96 = 636.
    EXPECT_NEAR(hat.x, 540 + 0.5f * 192, 1);
    // The top edge, world y 0, is level with the camera, so it sits at half of 1920. The rect runs
    // 384 on from there, as y counts downwards from the top.
    EXPECT_NEAR(hat.y, 960, 1);
    EXPECT_NEAR(hat.width, 192, 1);
    EXPECT_NEAR(hat.height, 384, 1);
    // The circle spans world x -2.5 to -1.5 and the view starts at 1 - 2.8125 = -1.8125, yet the
    // width is a full unit: rects are not clipped to the screen.
    EXPECT_NEAR(controls[1].width, 192, 1);  // the circle's bounds, one unit across
}

TEST(ReplayParse, ActionPointsAndControlsSteps) {
    std::string error;
    auto s = ParseReplay(R"j({"steps": [{"tap": {"action": "UiGameplay.OnCombButtonClick()"}},
                                      {"move": {"action": "A.B(1)"}, "seconds": 0.2}, {"controls": "menu"}]})j",
                         &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->steps[0].point->space, ReplayPoint::Space::Action);
    EXPECT_EQ(s->steps[0].point->action, "UiGameplay.OnCombButtonClick()");
    EXPECT_EQ(s->steps[2].kind, ReplayStep::Kind::Controls);
    // An action must be a string that is not empty, and a list's name must be a string that does
    // not climb out of its folder.
    for (const char* bad : {R"j({"steps": [{"tap": {"action": ""}}]})j", R"j({"steps": [{"tap": {"action": 3}}]})j",
                            R"j({"steps": [{"controls": "../up"}]})j", R"j({"steps": [{"controls": 1}]})j"}) {
        EXPECT_FALSE(ParseReplay(bad, &error)) << bad;
        EXPECT_NE(error.find("step 0"), std::string::npos) << error;
    }
}

}  // namespace
