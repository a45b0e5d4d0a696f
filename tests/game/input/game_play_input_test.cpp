#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/input/game_play_input.h"
#include "game/input/game_play_input_handler.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;
using tresselle::GamePlayInput;
using tresselle::GamePlayInputHandler;
using Calls = std::vector<std::string>;

Calls g_calls;

// Records every touch call as "<id>.<call>"; a test may hang an action on any call.
class Probe : public GamePlayInput {
public:
    explicit Probe(std::string id, bool update = true, bool late = false) : id(std::move(id)) {
        callInUpdate = update;
        callInLateUpdates = late;
    }
    std::string id;
    std::function<void()> onDown, onHold, onUp;

    void OnMouseLeftClickDownInUpdate() override { Note("Down", onDown); }
    void OnMouseLeftClickHoldInUpdate() override { Note("Hold", onHold); }
    void OnMouseLeftClickUpInUpdate() override { Note("Up", onUp); }
    void OnMouseLeftClickDownInLateUpdate() override { Note("LateDown", {}); }
    void OnMouseLeftClickUpInLateUpdate() override { Note("LateUp", {}); }

private:
    void Note(const char* what, const std::function<void()>& then) {
        g_calls.push_back(id + "." + what);
        if (then) then();
    }
};

// A plain component that marks where the frame's Update pass reaches it.
class UpdateMark : public Component {
protected:
    void Update() override { g_calls.push_back("mark.Update"); }
};

class GamePlayInputTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }

    // Builds a dispatcher and then the probes, as a scene builder does.
    std::vector<Probe*> Scene(std::vector<Probe*> (*make)()) {
        std::vector<Probe*> out;
        h.Build([&] {
            handler = World::Get().Create("input")->AddComponent<GamePlayInputHandler>();
            out = make();
        });
        h.Step();  // let everything start
        g_calls.clear();
        return out;
    }
    static Probe* Add(std::string id, bool update = true, bool late = false) {
        return World::Get().Create(id)->AddComponent<Probe>(id, update, late);
    }
    // One frame with the finger going down, `holds` frames resting, and the lift frame.
    void Touch(int holds = 1) {
        h.PressWorld({0, 0});
        h.Step();
        h.Step(holds);
        h.Release();
        h.Step();
    }

    SceneHarness h;
    GamePlayInputHandler* handler = nullptr;
};

TEST_F(GamePlayInputTest, PressFrameDeliversPressThenHoldRestingHoldAloneAndLiftReleaseAlone) {
    Scene([] { return std::vector<Probe*>{Add("a"), Add("b")}; });
    h.PressWorld({0, 0});
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"a.Down", "b.Down", "a.Hold", "b.Hold"}));
    g_calls.clear();
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"a.Hold", "b.Hold"}));
    g_calls.clear();
    h.Release();
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"a.Up", "b.Up"}));
    g_calls.clear();
    h.Step(3);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GamePlayInputTest, FlagsChooseThePassesAndTheLatePassFollowsEveryUpdate) {
    Scene([] {
        std::vector<Probe*> p{Add("both", true, true), Add("late", false, true), Add("none", false, false)};
        World::Get().Create("mark")->AddComponent<UpdateMark>();
        return p;
    });
    h.PressWorld({0, 0});
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"both.Down", "both.Hold", "mark.Update", "both.LateDown", "late.LateDown"}));
    g_calls.clear();
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"both.Hold", "mark.Update"}));
    g_calls.clear();
    h.Release();
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"both.Up", "mark.Update", "both.LateUp", "late.LateUp"}));
    EXPECT_EQ(handler->forUpdateCount, 1);
    EXPECT_EQ(handler->forLateUpdateCount, 2);
}

TEST_F(GamePlayInputTest, FlagsChangedWhileEnabledTakeEffectOnlyAfterReEnabling) {
    auto p = Scene([] { return std::vector<Probe*>{Add("a")}; });
    p[0]->callInLateUpdates = true;
    Touch(0);
    EXPECT_EQ(g_calls, (Calls{"a.Down", "a.Hold", "a.Up"}));

    // Switching the per-frame flag off and disabling must still take it off the list it joined.
    p[0]->callInUpdate = false;
    p[0]->SetEnabled(false);
    EXPECT_EQ(handler->forUpdateCount, 0);
    EXPECT_EQ(handler->forLateUpdateCount, 0);
    p[0]->SetEnabled(true);
    g_calls.clear();
    Touch(0);
    EXPECT_EQ(g_calls, (Calls{"a.LateDown", "a.LateUp"}));
}

TEST_F(GamePlayInputTest, ReceiverDisablingItselfMidPassShiftsTheRestAndHearsNothingMore) {
    auto p = Scene([] { return std::vector<Probe*>{Add("a"), Add("b"), Add("c")}; });
    p[1]->onHold = [b = p[1]] { b->SetEnabled(false); };
    h.PressWorld({0, 0});
    h.Step();
    // b's removal moves c into b's slot, which the pass has already visited: c misses this hold.
    EXPECT_EQ(g_calls, (Calls{"a.Down", "b.Down", "c.Down", "a.Hold", "b.Hold"}));
    EXPECT_EQ(handler->forUpdateCount, 2);
    g_calls.clear();
    h.Step();
    h.Release();
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"a.Hold", "c.Hold", "a.Up", "c.Up"}));
}

TEST_F(GamePlayInputTest, ReceiverDestroyingItsObjectMidPassDoesNotBreakThePass) {
    auto p = Scene([] { return std::vector<Probe*>{Add("a"), Add("b"), Add("c")}; });
    p[0]->onHold = [a = p[0]] { Destroy(&a->gameObject()); };
    h.PressWorld({0, 0});
    h.Step();
    // Destruction waits for the end of the frame, so this pass runs to the end.
    EXPECT_EQ(g_calls, (Calls{"a.Down", "b.Down", "c.Down", "a.Hold", "b.Hold", "c.Hold"}));
    EXPECT_EQ(handler->forUpdateCount, 2);
    g_calls.clear();
    h.Step();
    h.Release();
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"b.Hold", "c.Hold", "b.Up", "c.Up"}));
}

TEST_F(GamePlayInputTest, ReceiverEnabledDuringAPassIsCalledInThatSamePass) {
    auto p = Scene([] { return std::vector<Probe*>{Add("a"), Add("late")}; });
    p[1]->SetEnabled(false);
    p[0]->onDown = [late = p[1]] { late->SetEnabled(true); };
    h.PressWorld({0, 0});
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"a.Down", "late.Down", "a.Hold", "late.Hold"}));
}

TEST_F(GamePlayInputTest, ReEnablingMovesAReceiverToTheEnd) {
    auto p = Scene([] { return std::vector<Probe*>{Add("a"), Add("b"), Add("c")}; });
    p[0]->gameObject().SetActive(false);
    EXPECT_EQ(handler->forUpdateCount, 2);
    p[0]->gameObject().SetActive(true);
    EXPECT_EQ(handler->forUpdateCount, 3);
    ASSERT_EQ(handler->allGamePlayInputForUpdate.size(), 3u);
    EXPECT_EQ(handler->allGamePlayInputForUpdate[2], p[0]);
    h.PressWorld({0, 0});
    h.Step();
    EXPECT_EQ(g_calls, (Calls{"b.Down", "c.Down", "a.Down", "b.Hold", "c.Hold", "a.Hold"}));
}

TEST_F(GamePlayInputTest, ComponentEnabledBeforeTheDispatcherExistsIsNeverRegistered) {
    Probe* early = Add("early");
    h.Build([&] {
        // In hierarchy order this one wakes before the dispatcher below.
        Add("first");
        handler = World::Get().Create("input")->AddComponent<GamePlayInputHandler>();
        Add("after");
    });
    h.Step();
    // Cycling it once is what it takes to register now.
    Touch();
    EXPECT_EQ(g_calls, (Calls{"after.Down", "after.Hold", "after.Hold", "after.Up"}));
    g_calls.clear();
    early->SetEnabled(false);
    early->SetEnabled(true);
    Touch(0);
    EXPECT_EQ(g_calls, (Calls{"after.Down", "early.Down", "after.Hold", "early.Hold", "after.Up", "early.Up"}));
}

TEST_F(GamePlayInputTest, RegistrationWithoutALiveDispatcherOrForAStrangerChangesNothing) {
    auto p = Scene([] { return std::vector<Probe*>{Add("a"), Add("b", true, true)}; });
    Probe* stranger = World::Get().Create("s")->AddComponent<Probe>("s");
    stranger->SetEnabled(false);  // removes it: the lists are as before it came
    EXPECT_EQ(handler->forUpdateCount, 2);
    GamePlayInputHandler::RemoveGameplayInput(stranger);
    EXPECT_EQ(handler->forUpdateCount, 2);
    EXPECT_EQ(handler->forLateUpdateCount, 1);
    EXPECT_EQ(handler->allGamePlayInputForUpdate.size(), 2u);

    // Once the dispatcher is gone, enabling and disabling are harmless no-ops.
    Destroy(&handler->gameObject());
    h.Step();
    EXPECT_FALSE(GamePlayInputHandler::_instance);
    p[0]->SetEnabled(false);
    p[0]->SetEnabled(true);
    stranger->SetEnabled(true);
    Touch();
    EXPECT_TRUE(g_calls.empty());

    // A later dispatcher takes over; only components enabled after it are served.
    h.Build([&] { handler = World::Get().Create("input2")->AddComponent<GamePlayInputHandler>(); });
    EXPECT_EQ(GamePlayInputHandler::_instance.get(), handler);
    Add("fresh");
    h.Step();
    Touch(0);
    EXPECT_EQ(g_calls, (Calls{"fresh.Down", "fresh.Hold", "fresh.Up"}));
}

}  // namespace
