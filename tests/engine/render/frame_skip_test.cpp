// A frame that looks exactly like the one on screen is neither drawn nor presented, and a
// change anywhere (a tween, particles, a UI state, a capture) is drawn in the frame it happens.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "engine/particles/particle_emitter.h"
#include "engine/platform/host.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_build.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

// Frames drawn and presented since the fixture last looked.
struct Counts {
    std::uint64_t drawn = 0, presented = 0, skipped = 0;
};

class FrameSkipTest : public RenderTest {
protected:
    Renderer::FrameStats before{};
    void Mark() { before = Renderer::stats(); }
    Counts Since() const {
        const Renderer::FrameStats& now = Renderer::stats();
        return {now.drawn - before.drawn, now.presented - before.presented, now.skipped - before.skipped};
    }
    // Steps one frame and tells whether it was drawn (and then also presented).
    bool StepDrawn() {
        Mark();
        h.Step();
        const Counts c = Since();
        EXPECT_EQ(c.drawn, c.presented);
        return c.drawn == 1;
    }
};

TEST_F(FrameSkipTest, StillFramesAreNeitherDrawnNorPresentedAndKeepTheirPixels) {
    AddSprite("red", WholeSprite(SolidTexture(96, 96, kRed)), {0, 0, 0});
    ASSERT_TRUE(StepDrawn());  // the first frame of the scene
    const RgbImage first = r.Frame();
    Mark();
    h.Step(30);
    const Counts c = Since();
    EXPECT_EQ(c.drawn, 0u);
    EXPECT_EQ(c.presented, 0u);
    EXPECT_EQ(c.skipped, 30u);
    EXPECT_EQ(r.Frame().rgb, first.rgb);
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kRed);
}

TEST_F(FrameSkipTest, EveryKindOfChangeIsDrawnInItsFrame) {
    SpriteRenderer* sprite = AddSprite("red", WholeSprite(SolidTexture(96, 96, kWhite)), {0, 0, 0});
    sprite->color = Color(1, 0, 0, 1);
    Image* panel = nullptr;
    h.Build([&] {
        Canvas* ui = CreateCanvas("ui");
        panel = CreateImage("panel", ui->transform(), {0, 0}, {0, 0}, {0, 0}, {200, 200}, nullptr, Color(0, 0, 1, 1));
    });
    ASSERT_TRUE(StepDrawn());
    ASSERT_FALSE(StepDrawn());

    // A tween: drawn every frame while it runs, at the place it has reached.
    Tweens::Move(sprite->transform(), {2, 0, 0}, 0.2f);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(StepDrawn()) << "tween frame " << i;
        EXPECT_EQ(r.PixelAtWorld({sprite->transform().position().x, 0}), kRed);
    }
    h.Step(10);  // done
    EXPECT_EQ(r.PixelAtWorld({2, 0}), kRed);
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kBlack);
    ASSERT_FALSE(StepDrawn());

    // A tint, then the sorting order: same vertices, other pixels.
    sprite->color = Color(0, 1, 0, 1);
    ASSERT_TRUE(StepDrawn());
    EXPECT_EQ(r.PixelAtWorld({2, 0}), kGreen);
    ASSERT_FALSE(StepDrawn());

    // A UI state: the panel's colour, then the panel switched off.
    panel->color = Color(1, 1, 1, 1);
    ASSERT_TRUE(StepDrawn());
    EXPECT_EQ(r.Pixel(10, Screen::height() - 10), kWhite);
    panel->gameObject().SetActive(false);
    ASSERT_TRUE(StepDrawn());
    EXPECT_EQ(r.Pixel(10, Screen::height() - 10), kBlack);
    ASSERT_FALSE(StepDrawn());

    // Particles: drawn while they live, and once more when the last one is gone.
    ParticleEmitter* emitter = nullptr;
    h.Build([&] {
        emitter = World::Get().Create("sparkles")->AddComponent<ParticleEmitter>();
        emitter->rateOverTime = 30;
        emitter->startLifetime = {0.3f};
    });
    h.Step();
    emitter->Play();
    h.Step();  // the first particle
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(StepDrawn()) << "particle frame " << i;
    emitter->Stop();
    ASSERT_TRUE(h.StepUntil([&] { return !StepDrawn(); }, 2.0));
    EXPECT_EQ(r.PixelAtWorld({0, 0}), kBlack);
}

TEST_F(FrameSkipTest, SubPixelMotionWaitsForAVisibleStepOrForRestWhenAThresholdIsSet) {
    SpriteRenderer* sprite = AddSprite("red", WholeSprite(SolidTexture(96, 96, kRed)), {0, 0, 0});
    ASSERT_TRUE(StepDrawn());
    // Offscreen frames draw every motion, however small.
    EXPECT_EQ(Renderer::motionThreshold(), 0.0f);
    const float pixel = 1.0f / 96.0f;  // world units per frame pixel
    sprite->transform().SetPosition({0.01f * pixel, 0, 0});
    EXPECT_TRUE(StepDrawn());

    Renderer::SetMotionThreshold(1.0f);
    int drawn = 0;
    for (int i = 1; i <= 20; ++i) {
        sprite->transform().SetPosition({0.01f * pixel + 0.1f * pixel * static_cast<float>(i), 0, 0});
        drawn += StepDrawn();
    }
    // Two whole pixels in steps of a tenth: drawn about once a pixel, not 20 times.
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 2);
    // At rest a few frames, it is drawn exactly where it stopped, then no more.
    sprite->transform().SetPosition({0.01f * pixel + 2.05f * pixel, 0, 0});
    int settle = 0;
    for (int i = 0; i < 6; ++i) settle += StepDrawn();
    EXPECT_EQ(settle, 1);

    // Two drifting slowly at different speeds: each frame drawn takes both where they are, so
    // their visible steps come together (every fourth frame here) rather than each on its own.
    SpriteRenderer* other = AddSprite("other", WholeSprite(SolidTexture(40, 40, kGreen)), {-2.0f, 2.0f, 0});
    ASSERT_TRUE(StepDrawn());
    const Vec3 from = sprite->transform().position(), otherFrom = other->transform().position();
    drawn = 0;
    for (int i = 1; i <= 20; ++i) {
        sprite->transform().SetPosition(from + Vec3(0.3f * pixel * static_cast<float>(i), 0, 0));
        other->transform().SetPosition(otherFrom + Vec3(0, 0.2f * pixel * static_cast<float>(i), 0));
        drawn += StepDrawn();
    }
    EXPECT_GE(drawn, 4);
    EXPECT_LE(drawn, 5);
    Renderer::SetMotionThreshold(0);
}

TEST_F(FrameSkipTest, TheMotionThresholdGrowsWithTheFrameSoATallWindowStepsAsASmallOneDoes) {
    // Each case: frame rows, world units per frame pixel, and the most frames drawn while the
    // sprite moves four frame pixels of that frame in tenths of a pixel.
    struct Case {
        int width, height;
        int mostDrawn;
    };
    for (const Case c : {Case{540, 960, 4}, Case{1080, 1920, 2}}) {
        ASSERT_TRUE(Renderer::InitOffscreen(c.width, c.height));
        SpriteRenderer* sprite = AddSprite("red" + std::to_string(c.height), WholeSprite(SolidTexture(96, 96, kRed)), {0, 0, 0});
        Renderer::SetMotionThreshold(1.0f);
        ASSERT_TRUE(StepDrawn());
        const float pixel = 10.0f / static_cast<float>(c.height);  // the default view is 10 units high
        int drawn = 0;
        for (int i = 1; i <= 40; ++i) {
            sprite->transform().SetPosition({0.1f * pixel * static_cast<float>(i), 0, 0});
            drawn += StepDrawn();
        }
        EXPECT_GE(drawn, c.mostDrawn - 1) << c.height << " rows";
        EXPECT_LE(drawn, c.mostDrawn) << c.height << " rows";
        sprite->gameObject().SetActive(false);
    }
    Renderer::SetMotionThreshold(0);
}

TEST_F(FrameSkipTest, FramesDrawnOverTheStaticLayerMatchFramesDrawnFromScratch) {
    // A stack of overlapping, half-transparent, tinted sprites; only the top one moves.
    for (int i = 0; i < 12; ++i) {
        SpriteRenderer* s = AddSprite("layer" + std::to_string(i), WholeSprite(QuadrantTexture(64), {0.5f, 0.5f}, 40),
                                      {-2.0f + 0.3f * static_cast<float>(i), -1.0f + 0.2f * static_cast<float>(i), 0}, i);
        s->color = Color(1, 0.5f + 0.04f * static_cast<float>(i), 1, 0.6f);
        s->transform().SetLocalEulerAngles({0, 0, 7.0f * static_cast<float>(i)});
    }
    SpriteRenderer* top = AddSprite("top", WholeSprite(SolidTexture(32, 32, kGreen, 200)), {0, 0, 0}, 50);
    ASSERT_TRUE(StepDrawn());
    const std::uint64_t layered = Renderer::stats().fromLayer;
    for (int i = 1; i <= 6; ++i) {
        // The first move takes the layer, the second starts from it.
        top->transform().SetPosition({0.37f * static_cast<float>(i), 0.21f * static_cast<float>(i), 0});
        ASSERT_TRUE(StepDrawn());
        top->transform().SetPosition({0.37f * static_cast<float>(i), -0.29f * static_cast<float>(i), 0});
        ASSERT_TRUE(StepDrawn());
        const RgbImage over = r.Frame();
        Renderer::Invalidate();
        ASSERT_TRUE(StepDrawn());
        EXPECT_EQ(r.Frame().rgb, over.rgb) << "frame " << i;
    }
    EXPECT_EQ(Renderer::stats().fromLayer - layered, 6u);
}

TEST_F(FrameSkipTest, OnlyStillFramesAndSlowMotionAreCalm) {
    SpriteRenderer* sprite = AddSprite("red", WholeSprite(SolidTexture(96, 96, kWhite)), {0, 0, 0});
    h.Step();
    EXPECT_FALSE(Renderer::calm());  // the first frame of the scene
    h.Step();
    EXPECT_TRUE(Renderer::calm());   // nothing changed
    const float pixel = 1.0f / 96.0f;  // world units per frame pixel; frames are 1/60 s apart
    struct Case {
        const char* what;
        std::function<void()> change;
        bool calm;
    };
    float x = 0;
    const Case cases[] = {
        // 0.2 px a frame, 12 px a second: a breathing idle.
        {"slow motion", [&] { sprite->transform().SetPosition({x += 0.2f * pixel, 0, 0}); }, true},
        // 3 px a frame: on its way somewhere.
        {"fast motion", [&] { sprite->transform().SetPosition({x += 3.0f * pixel, 0, 0}); }, false},
        {"a tint", [&] { sprite->color = Color(0, 1, 0, 1); }, false},
        {"a new sprite", [&] { AddSprite("blue", WholeSprite(SolidTexture(8, 8, kBlue)), {2, 2, 0}); }, false},
        {"nothing", [] {}, true},
    };
    for (const Case& c : cases) {
        c.change();
        h.Step();
        EXPECT_EQ(Renderer::calm(), c.calm) << c.what;
    }
}

// Offscreen, a frame is drawn again only around what changed; whatever changed, and wherever in
// the list, it must come out exactly as the same frame drawn from scratch. Each case changes
// twice: the first frame may take a static layer, the second is drawn over it (or, for the
// lowest item, over the cleared frame) only where it changed.
TEST_F(FrameSkipTest, FramesDrawnOnlyWhereTheyChangedMatchFramesDrawnFromScratch) {
    std::vector<SpriteRenderer*> stack;
    for (int i = 0; i < 10; ++i) {
        SpriteRenderer* s = AddSprite("layer" + std::to_string(i), WholeSprite(QuadrantTexture(48), {0.5f, 0.5f}, 40),
                                      {-1.6f + 0.35f * static_cast<float>(i), -1.2f + 0.25f * static_cast<float>(i), 0}, i);
        s->color = Color(1, 0.6f + 0.04f * static_cast<float>(i), 1, 0.7f);
        s->transform().SetLocalEulerAngles({0, 0, 11.0f * static_cast<float>(i)});
        stack.push_back(s);
    }
    Image* panel = nullptr;
    h.Build([&] {
        Canvas* ui = CreateCanvas("ui");
        panel = CreateImage("panel", ui->transform(), {0, 0}, {0, 0}, {0, 0}, {120, 90}, nullptr, Color(0, 0, 1, 0.5f));
    });
    ASSERT_TRUE(StepDrawn());
    SpriteRenderer* extra = nullptr;
    auto move = [](SpriteRenderer* s, float x, float y) { s->transform().SetPosition({x, y, 0}); };
    struct Case {
        std::string name;
        std::function<void()> first, second;
    };
    const std::vector<Case> cases = {
        {"a sprite in the middle moves", [&] { move(stack[4], 0.9f, 1.3f); }, [&] { move(stack[4], -0.1f, -0.2f); }},
        {"the lowest sprite is tinted", [&] { stack[0]->color = Color(0.2f, 1, 0.4f, 1); },
         [&] { stack[0]->color = Color(1, 0.1f, 0.4f, 0.5f); }},
        {"two far apart move at once",
         [&] { move(stack[2], 0.3f, 0.1f); },
         [&] {
             move(stack[2], -2.2f, -3.5f);
             move(stack[8], 2.1f, 3.9f);
         }},
        {"a sprite half off the frame", [&] { move(stack[9], 2.5f, 0.4f); }, [&] { move(stack[9], 2.9f, -0.6f); }},
        {"a sprite comes and turns",
         [&] { extra = AddSprite("extra", WholeSprite(SolidTexture(20, 20, kRed, 180)), {0.3f, 0.2f, 0}, 5); },
         [&] { extra->transform().SetLocalEulerAngles({0, 0, 33}); }},
        {"a sprite moves and goes", [&] { move(stack[6], 1.0f, -1.0f); }, [&] { stack[6]->gameObject().SetActive(false); }},
        {"the UI panel moves", [&] { panel->rectTransform()->SetAnchoredPosition({160, -220}); },
         [&] { panel->rectTransform()->SetAnchoredPosition({40, -500}); }},
        {"a sprite changes places in the order", [&] { stack[7]->sortingOrder = 20; },
         [&] { stack[7]->sortingOrder = -1; }},
        {"a sprite leaves and comes back over its equals",
         [&] {
             stack[3]->sortingOrder = stack[5]->sortingOrder;
             move(stack[3], -0.5f, -0.2f);
         },
         [&] {
             stack[3]->gameObject().SetActive(false);
             stack[3]->gameObject().SetActive(true);
         }},
        {"sprites come and go on both sides of one that moves",
         [&] { extra->gameObject().SetActive(false); },
         [&] {
             extra->gameObject().SetActive(true);
             stack[8]->gameObject().SetActive(false);
             move(stack[5], 0.6f, 0.9f);
         }},
    };
    const std::uint64_t partialBefore = Renderer::stats().partial;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.first();
        ASSERT_TRUE(StepDrawn());
        k.second();
        ASSERT_TRUE(StepDrawn());
        const RgbImage part = r.Frame();
        Renderer::Invalidate();
        ASSERT_TRUE(StepDrawn());
        EXPECT_EQ(r.Frame().rgb, part.rgb);
    }
    EXPECT_GE(Renderer::stats().partial - partialBefore, cases.size());
}

// A routine that captures the whole frame at the end of a frame, as a photo does.
struct Capturer : Component {
    std::optional<RgbImage> image;
    Routine Capture() {
        co_await EndOfFrame();
        image = Renderer::ReadPixels(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    }
};

// With a threshold (as in a window), a sprite drifting a third of a pixel a frame stays where it
// was shown while another one moves ten pixels a frame, until it has gone a whole pixel; a photo
// taken meanwhile, and the frame once everything rests, are exactly the picture drawn afresh.
TEST_F(FrameSkipTest, SubPixelMotionBesideFastMotionWaitsButCapturesAndRestAreExact) {
    const float pixel = 1.0f / 96.0f;  // world units per frame pixel
    SpriteRenderer* slow = AddSprite("slow", WholeSprite(QuadrantTexture(48), {0.5f, 0.5f}, 40), {-1.5f, 2.0f, 0});
    slow->transform().SetLocalEulerAngles({0, 0, 17});
    SpriteRenderer* fast = AddSprite("fast", WholeSprite(SolidTexture(30, 30, kGreen, 200)), {1.5f, -2.5f, 0}, 1);
    Capturer* capturer = nullptr;
    h.Build([&] { capturer = World::Get().Create("camera button")->AddComponent<Capturer>(); });
    Renderer::SetMotionThreshold(1.0f);
    ASSERT_TRUE(StepDrawn());
    // The slow sprite's part of the frame (it turns within about 60 pixels of (126, 288)).
    auto slowPart = [](const RgbImage& image) {
        std::vector<Rgb> out;
        for (int y = 200; y < 380; ++y)
            for (int x = 40; x < 215; ++x) out.push_back(RgbAt(image, x, y));
        return out;
    };
    const std::vector<Rgb> start = slowPart(r.Frame());
    int frame = 0;
    auto stepBoth = [&] {
        ++frame;
        const float f = static_cast<float>(frame);
        slow->transform().SetPosition({-1.5f + 0.3f * pixel * f, 2.0f, 0});
        fast->transform().SetPosition({1.5f - 10.0f * pixel * f, -2.5f, 0});
        return StepDrawn();
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(stepBoth());
        EXPECT_EQ(slowPart(r.Frame()), start) << "frame " << frame;
    }
    ASSERT_TRUE(stepBoth());  // 1.2 pixels on: drawn where it is
    EXPECT_NE(slowPart(r.Frame()), start);
    capturer->StartRoutine(capturer->Capture());
    ASSERT_TRUE(stepBoth());  // a third of a pixel past that again: held, but photographed
    ASSERT_TRUE(capturer->image);
    const RgbImage photo = *capturer->image;
    h.Step(5);
    const RgbImage rest = r.Frame();
    Renderer::SetMotionThreshold(0);
    Renderer::Invalidate();
    ASSERT_TRUE(StepDrawn());
    const RgbImage afresh = r.Frame();
    EXPECT_EQ(photo.rgb, afresh.rgb);
    EXPECT_EQ(rest.rgb, afresh.rgb);
}

TEST(FrameSkipWindow, ACaptureInAFrameThatChangedNothingDrawsItAndReadsTheWholePicture) {
    SceneHarness h;
    Host host;
    std::string error;
    if (!OpenWindowScene(h, host, error)) GTEST_SKIP() << "no video driver: " << error;
    Capturer* capturer = nullptr;
    h.Build([&] { capturer = World::Get().Create("camera button")->AddComponent<Capturer>(); });
    h.Step(3);
    const Renderer::FrameStats before = Renderer::stats();
    h.Step(5);
    EXPECT_EQ(Renderer::stats().presented, before.presented);  // nothing changed: nothing shown

    capturer->StartRoutine(capturer->Capture());
    h.Step();
    EXPECT_EQ(Renderer::stats().presented, before.presented + 1);
    Renderer::Shutdown();
    ASSERT_TRUE(capturer->image);
    EXPECT_EQ(RgbAt(*capturer->image, capturer->image->width / 2, capturer->image->height / 2), kRed);
    EXPECT_EQ(RgbAt(*capturer->image, 2, 2), kBlue);
}

}  // namespace
}  // namespace engine::testing
