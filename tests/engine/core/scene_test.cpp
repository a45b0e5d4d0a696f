#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "support/harness.h"

namespace {
using namespace engine;
using engine::testing::SceneHarness;

// A class-level singleton in the way the game's managers are written.
class Manager : public Component {
public:
    static inline Manager* instance = nullptr;
    int state = 0;

protected:
    void Awake() override {
        if (instance) {
            Destroy(&gameObject());
            return;
        }
        instance = this;
        World::Get().DontDestroyOnLoad(&gameObject());
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

struct SceneTest : ::testing::Test {
    SceneHarness h;
    void SetUp() override {
        SceneManager::ClearRegistry();
        SceneManager::Register(0, "First", [] {
            World::Get().Create("manager")->AddComponent<Manager>();
            World::Get().Create("first-only");
        });
        SceneManager::Register(1, "MainMenu", [] { World::Get().Create("menu-only"); });
    }
    void TearDown() override { SceneManager::ClearRegistry(); }
};

TEST_F(SceneTest, LoadTakesEffectAtTheStartOfTheNextFrame) {
    h.LoadScene(0);
    ASSERT_NE(World::Get().Find("first-only"), nullptr);
    SceneManager::LoadScene("MainMenu");
    EXPECT_NE(World::Get().Find("first-only"), nullptr);  // still this frame's scene
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    h.Step();
    EXPECT_EQ(World::Get().Find("first-only"), nullptr);
    EXPECT_NE(World::Get().Find("menu-only"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
}

TEST_F(SceneTest, PersistentSingletonSurvivesAndASecondCopyDestroysItself) {
    h.LoadScene(0);
    ASSERT_NE(Manager::instance, nullptr);
    Manager* first = Manager::instance;
    first->state = 7;
    h.LoadScene(1);
    EXPECT_EQ(Manager::instance, first);
    h.LoadScene(0);  // builds another manager
    EXPECT_EQ(Manager::instance, first);
    EXPECT_EQ(first->state, 7);
    EXPECT_EQ(World::Get().FindObjectsOfType<Manager>().size(), 1u);
}

// A screen that keeps a plain pointer to a component on another tree of its scene and lets go
// of it in OnDestroy, as screens do with the tools they drive.
class Peer : public Component {
public:
    static inline int alive = 0;
    Peer() { ++alive; }
    ~Peer() override { --alive; }
    int listeners = 0;
};
class Holder : public Component {
public:
    static inline bool sawFreedPeer = false;
    static inline int alivePeersAtDestroy = -1;
    Peer* peer = nullptr;

protected:
    void OnDestroy() override {
        alivePeersAtDestroy = Peer::alive;
        if (Peer::alive == 0) sawFreedPeer = true;  // touching it now would be a use after free
        else if (peer) --peer->listeners;
    }
};

// Unloading a scene and resetting the world at exit destroy their trees as one: every
// OnDestroy runs before any of them is freed, whatever the order of the trees.
TEST_F(SceneTest, OnDestroyNeverMeetsAFreedPeerOfTheSameTeardown) {
    for (bool peerFirst : {true, false}) {
        for (bool atExit : {false, true}) {
            SCOPED_TRACE(std::string(peerFirst ? "peer first" : "holder first") + (atExit ? ", exit" : ", scene load"));
            SceneManager::Register(2, "Pair", [peerFirst] {
                SceneObject* a = World::Get().Create(peerFirst ? "peer" : "holder");
                SceneObject* b = World::Get().Create(peerFirst ? "holder" : "peer");
                Peer* p = (peerFirst ? a : b)->AddComponent<Peer>();
                Holder* holder = (peerFirst ? b : a)->AddComponent<Holder>();
                holder->peer = p;
                p->listeners = 1;
            });
            Holder::sawFreedPeer = false;
            Holder::alivePeersAtDestroy = -1;
            h.LoadScene(2);
            ASSERT_EQ(Peer::alive, 1);
            if (atExit)
                World::Get().Reset();
            else
                h.LoadScene(1);
            EXPECT_FALSE(Holder::sawFreedPeer);
            EXPECT_EQ(Holder::alivePeersAtDestroy, 1);
            EXPECT_EQ(Peer::alive, 0);
        }
    }
}

TEST_F(SceneTest, UnknownScenesAreRefusedAndLogged) {
    EXPECT_FALSE(SceneManager::LoadScene(9));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::loadPending());
    EXPECT_TRUE(h.LoggedContaining("no scene"));
}

TEST(ResourcesTest, ALoadedAssetIsSharedUntilUnloaded) {
    struct Asset {
        int value = 1;
    };
    Resources::Register<Asset>("Test/Asset", [] { return std::make_shared<Asset>(); });
    auto a = Resources::Load<Asset>("Test/Asset");
    ASSERT_TRUE(a);
    a->value = 5;
    EXPECT_EQ(Resources::Load<Asset>("Test/Asset")->value, 5);
    Resources::Unload("Test/Asset");
    EXPECT_EQ(Resources::Load<Asset>("Test/Asset")->value, 1);
    EXPECT_EQ(Resources::Load<Asset>("Test/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<int>("Test/Asset"), nullptr);  // wrong type gives nothing
}

}  // namespace
