/*
 * The tests in the CharacterScene fixture run once for each id in kCharacterIds, and they check a
 * character's template, item tables, strands, saved record, animations and tool reactions inside a
 * running scene. SetUp loads her description and built-in record, then Visit builds the scene
 * around one of the records and steps it until she exists. The scene pointers of the fixture are
 * null before Visit, so a test prepares its record first, calls Visit, and then drives the scene
 * through the harness. Expected values come mostly from the description, so the same test fits
 * characters with different layouts. The CharacterIds tests at the end need no fixture and cover
 * which ids may be played at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "game/character/character_controller.h"
#include "game/character/character_manager.h"
#include "game/content/character_content.h"
#include "game/content/character_description.h"
#include "game/core/file_handler.h"
#include "game/core/game_manager.h"
#include "game/hair/hair.h"
#include "game/hair/hair_animation.h"
#include "game/hair/hair_base.h"
#include "game/hair/hair_components.h"
#include "game/input/game_play_input_handler.h"
#include "game/screens/ui_character_selection.h"
#include "game/tools/hair_controller.h"
#include "support/harness.h"

namespace tresselle {
namespace {

using engine::Resources;
using engine::Vec3;

// Every character the game ships; each must pass every scene test below.
const std::vector<int> kCharacterIds = {0, 1, 2, 3};

// The tolerance applies to each axis separately, not to the distance between the points. A miss
// does not stop the caller, so one run can report several axes, each labelled with `what`.
void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The salon as the gameplay scene sets it up for one character, with her real template.
class CharacterScene : public ::testing::TestWithParam<int> {
protected:
    // Registration comes first because the two loads after it look up registered content. A fatal
    // failure here makes the test framework skip the test body, so tests can use description and
    // builtIn without checking them again.
    void SetUp() override {
        RegisterCharacterContent();
        description = LoadCharacterDescription(id());
        ASSERT_TRUE(description);
        builtIn = Resources::Load<CharacterDataHolder>("CharacterData/Character_" + std::to_string(id()));
        ASSERT_TRUE(builtIn);
    }

    int id() const { return GetParam(); }
    // Her strand count as her hair layout gives it.
    int StrandCount() const { return static_cast<int>(description->strands.size()); }

    // `record` is the current record; by default the built-in one, as for a first visit.
    void Visit(std::shared_ptr<CharacterDataHolder> record = nullptr) {
        // The GameManager receives the id and the record before the CharacterManager is added,
        // since the latter creates the character from that selection. The first frames run only
        // after the whole scene is set up.
        h.Build([&] {
            engine::World::Get().Create("input")->AddComponent<GamePlayInputHandler>();
            manager = engine::World::Get().Create("GameManager")->AddComponent<GameManager>();
            manager->_isDebugEnabled = true;
            manager->selectedCharacterID = id();
            manager->SetCurrentCharacterData(record ? record : builtIn);
            engine::World::Get().Create("Main Camera")->AddComponent<engine::Camera>();
            tools = engine::World::Get().Create("HairController")->AddComponent<HairController>();
            stage = engine::World::Get().Create("CharacterManager");
            stage->AddComponent<CharacterManager>();
        });
        h.Step(2);  // the manager instantiates her, then she and her strands start
        c = manager->characterController.get();
        ASSERT_NE(c, nullptr);
        hair = c->transform().Find("Head/Hair");
        ASSERT_NE(hair, nullptr);
    }

    // Counts children of Head/Hair, so it works only after Visit and for k below StrandCount().
    // The tests use k as the hairId too, a match that
    // StrandsHangUnderTheHairContainerInHairIdOrder checks.
    Hair* Strand(int k) const { return hair->GetChild(k)->gameObject().GetComponent<Hair>(); }

    engine::testing::SceneHarness h;
    std::shared_ptr<const CharacterDescription> description;
    // Visit passes this very holder, not a copy, when it gets no record, so what the strands save
    // during a visit shows up here.
    std::shared_ptr<CharacterDataHolder> builtIn;
    // From here down the pointers do not own anything: they point into the world that h builds,
    // and Visit fills them.
    GameManager* manager = nullptr;
    HairController* tools = nullptr;
    engine::SceneObject* stage = nullptr;
    CharacterController* c = nullptr;
    engine::Transform* hair = nullptr;
};

TEST_P(CharacterScene, TemplateFillsEveryReferenceOfTheController) {
    Visit();
    // Her whole figure hangs under one frame, the only child of the stage, and the controller sits
    // directly below that frame. Other tests rely on this shape: the photo pages scale the frame,
    // and EachVisitBuildsAFreshCharacter destroys it to remove her.
    ASSERT_EQ(stage->transform().childCount(), 1);
    engine::Transform& frame = *stage->transform().GetChild(0);
    EXPECT_EQ(frame.gameObject().name(), "Frame(Clone)");
    EXPECT_EQ(c->transform().parent(), &frame);
    ExpectNear(frame.localScale(), Vec3(0.1f), 1e-6f, "frame scale");

    EXPECT_EQ(MainCharacter::_Instance, c);
    EXPECT_TRUE(c->callInLateUpdates);
    EXPECT_EQ(c->chatacterId, description->chatacterId);
    EXPECT_FLOAT_EQ(c->DefaultHairHeight, description->DefaultHairHeight);
    for (engine::SpriteRenderer* r :
         {c->eyeShadowRenderer, c->roseMakeUpRenderer, c->eyeLashRenderer, c->eyeBrowLeftRenderer,
          c->eyeBrowRightRenderer, c->hatFrontRenderer, c->hatBackRenderer, c->nakelaceRenderer, c->sunglassRenderer,
          c->defaultLipsRenderer, c->kissLipsRenderer, c->sadLipsRenderer, c->surpriseLipsRenderer, c->smileLipsRenderer})
        EXPECT_NE(r, nullptr);
    // The size is asserted before the elements are read. Index 0 is the top and index 1 the skirt,
    // the same order that dressComponentsData uses in the item table test.
    ASSERT_EQ(c->dressComponentsRenderer.size(), 2u);
    EXPECT_EQ(c->dressComponentsRenderer[0]->gameObject().name(), "DressTop");
    EXPECT_EQ(c->dressComponentsRenderer[1]->gameObject().name(), "DressSkirt");
    ASSERT_EQ(c->eyeComponents.size(), 5u);
    for (auto* part : c->eyeComponents) EXPECT_NE(part, nullptr);
    // The closed eyes are the last of the five parts and start hidden; the shampoo test later
    // expects them to swap with the open ones.
    EXPECT_EQ(c->eyeComponents[4]->name(), "EyesClosed");
    EXPECT_FALSE(c->eyeComponents[4]->activeSelf());
    ASSERT_NE(c->eyeBall, nullptr);
    EXPECT_EQ(c->eyeBall->name(), "EyeBall");
    EXPECT_EQ(c->eyeLashRenderer->gameObject().name(), "EyeLashes");
    EXPECT_EQ(c->sunglassRenderer->sortingOrder, 28);
    // Without a saved hat the hat object is off and has no sprite.
    // SavedLookComesBackOnTheNextVisit covers the opposite case, where a hat in the record
    // switches it on.
    EXPECT_FALSE(c->hatFrontRenderer->gameObject().activeSelf());
    EXPECT_EQ(c->hatFrontRenderer->sprite, nullptr);

    ASSERT_NE(c->characterAnimator, nullptr);
    EXPECT_EQ(manager->characterAnimator.get(), c->characterAnimator);
    EXPECT_NE(c->characterAnimator->controller, nullptr);

    const auto& art = c->hairComponents();
    ASSERT_NE(art, nullptr);
    for (const auto& s : {art->defaultHair, art->defaultRotateHair, art->straightHair, art->curlHair,
                          art->curlRotateHair, art->extraCurlHair, art->extraCurlRotateHair, art->braidHair})
        EXPECT_NE(s, nullptr);
    for (const auto* frames : {&art->animationSpritesForDefault, &art->animationSpritesForStraight,
                               &art->animationSpritesForCurl, &art->animationSpritesForExtraCurl,
                               &art->animationSpritesForBraid}) {
        // Each kind of hair must have exactly two animation frames; a third would fail here just
        // as a missing one would.
        ASSERT_EQ(frames->size(), 2u);
        for (const auto& s : *frames) EXPECT_NE(s, nullptr);
    }
}

TEST_P(CharacterScene, EveryItemTableHasAtLeastEightLoadedEntries) {
    Visit();
    // Pairs each table the controller holds with the name its resource path is built from. The
    // loop compares shared pointers, which means identity: a second copy with equal contents would
    // fail. The at() calls throw if a dress table is missing instead of reading past the end.
    std::vector<std::pair<std::string, std::shared_ptr<GamesData>>> tables = {
        {"dressTop", c->dressComponentsData.at(0)}, {"dressSkirt", c->dressComponentsData.at(1)},
        {"eyelashes", c->eyeLash}, {"eyebrowLeft", c->eyeBrowLeft}, {"eyebrowRight", c->eyeBrowRight},
        {"hatFront", c->hatFront}, {"hatBack", c->hatBack}, {"necklace", c->nakelaces},
        {"sunglasses", c->sunglasses}, {"lipDefault", c->defaultLips}, {"lipKiss", c->kissLips},
        {"lipSad", c->sadLips}, {"lipSurprise", c->surpriseLips}, {"lipSmile", c->smileLips}};
    for (const auto& [name, t] : tables) {
        ASSERT_NE(t, nullptr) << name;
        EXPECT_GE(t->gameData.size(), 8u) << name;
        for (const auto& d : t->gameData) EXPECT_NE(d.sprite, nullptr) << name;
        // The same shared table the item buttons load by path.
        EXPECT_EQ(t, Resources::Load<GamesData>(ItemTablePath(id(), name))) << name;
    }
    // These two tables hold colours instead of sprites, so only their length is checked.
    for (const auto& t : {c->eyeShadow, c->roseMakeUp}) {
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->gameColorData.size(), 8u);
    }
    // The icons live in a table of their own, which must stay as long as the front hats; adding a
    // hat without its icon fails here.
    const auto hatIcons = Resources::Load<GamesData>(ItemTablePath(id(), "icons/hat"));
    ASSERT_NE(hatIcons, nullptr);
    EXPECT_EQ(hatIcons->gameData.size(), c->hatFront->gameData.size());
    // Her own outfit is dress 0.
    EXPECT_EQ(c->dressComponentsRenderer[0]->sprite, c->dressComponentsData[0]->gameData[c->chatacterId].sprite);
}

TEST_P(CharacterScene, StrandsHangUnderTheHairContainerInHairIdOrder) {
    Visit();
    // Both counts are asserted first so that the loops below can index the children and AllHair by
    // k without running past the end.
    ASSERT_EQ(hair->childCount(), StrandCount());
    ASSERT_EQ(static_cast<int>(tools->AllHair.size()), StrandCount());
    for (int k = 0; k < StrandCount(); ++k) {
        Hair* strand = Strand(k);
        ASSERT_NE(strand, nullptr) << k;
        EXPECT_EQ(strand->hairId, k);
        EXPECT_EQ(tools->AllHair[k], strand);
        auto* r = strand->gameObject().GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        // A strand with the Flip orientation wears the rotated picture of the default hair, the
        // others the plain one. This holds only for a fresh look, before a tool has changed the
        // kind of hair.
        EXPECT_EQ(r->sprite, strand->hairOrientationType == HairOrientationType::Flip ? c->hairComponents()->defaultRotateHair
                                                                                      : c->hairComponents()->defaultHair);
        EXPECT_EQ(r->color, description->hairColor);
        EXPECT_NE(strand->gameObject().GetComponent<HairAnimation>(), nullptr);
    }
    // Every strand stands where her hair layout puts it.
    for (int k = 0; k < StrandCount(); ++k) {
        const StrandLayout& want = description->strands[static_cast<std::size_t>(k)];
        const std::string at = "strand " + std::to_string(k);
        Hair* strand = Strand(k);
        EXPECT_EQ(strand->hairOrientationType, want.orientation) << at;
        EXPECT_EQ(strand->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, want.sortingOrder) << at;
        ExpectNear(strand->transform().localScale(), {want.width, want.length, 1.0f}, 1e-6f, at + " scale");
        // Angles are compared the short way round the circle, because the same turn can be written
        // on either side of zero. A wrapped difference of 359.9995 becomes min(359.9995, 0.0005) =
        // 0.0005 and passes the tolerance of 0.001, where a plain comparison would fail.
        const float turn = engine::WrapDegrees(strand->transform().localEulerAngles().z - want.angle);
        EXPECT_NEAR(std::min(turn, 360.0f - turn), 0.0f, 1e-3f) << at;
    }
}

TEST_P(CharacterScene, AHeadOfHairLiesUnderHerStrandsInTheirColour) {
    Visit();
    engine::Transform* base = c->transform().Find("Head/HairBase");
    ASSERT_NE(base, nullptr);
    auto* cap = base->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(cap, nullptr);
    ASSERT_NE(cap->sprite, nullptr);
    // Over her face, under every strand drawn in front of it; over the crown where the roots are.
    auto* face = c->transform().Find("Head/Face")->gameObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_GT(cap->sortingOrder, face->sortingOrder);
    float rootTop = -1e9f;
    for (int k = 0; k < StrandCount(); ++k) {
        auto* r = Strand(k)->gameObject().GetComponent<engine::SpriteRenderer>();
        // Strands drawn at or behind the face's order are left out, since the cap lies in front of
        // the face and so in front of them as well.
        if (r->sortingOrder > face->sortingOrder) {
            EXPECT_GT(r->sortingOrder, cap->sortingOrder) << k;
        }
        rootTop = std::max(rootTop, Strand(k)->transform().position().y);
    }
    EXPECT_GT(cap->bounds().max().y, rootTop);
    ExpectNear(Vec3(cap->color), Vec3(description->hairColor), 1e-5f, "her colour");
    EXPECT_EQ(cap->shade.w, 1.0f);
    // Tinted strands tint it (their mean); with every strand trimmed away it goes too.
    const engine::Color pink{1.0f, 0.4f, 0.7f, 1.0f};
    // Tints strands 0, 2, 4 and so on, which is (n + 1) / 2 of them: with 5 strands that is 3,
    // leaving 2 in her own colour. The expected mean weights the two colours by these counts. The
    // cap follows its strands during a frame, so each change needs a Step before it is checked.
    for (int k = 0; k < StrandCount(); k += 2) Strand(k)->makeHairColor(pink);
    h.Step();
    const int tinted = (StrandCount() + 1) / 2;
    const engine::Color mean = (pink * static_cast<float>(tinted) +
                                description->hairColor * static_cast<float>(StrandCount() - tinted)) /
                               static_cast<float>(StrandCount());
    ExpectNear(Vec3(cap->color), Vec3(mean), 1e-4f, "mean colour");
    // With no strand showing, the cap's shade.w must drop to 0; a single strand brings it back to
    // 1.
    for (int k = 0; k < StrandCount(); ++k) Strand(k)->thisRenderer->SetEnabled(false);
    h.Step();
    EXPECT_EQ(cap->shade.w, 0.0f);
    // Hidden strands must not count towards the mean, so with only strand 3 showing the cap takes
    // exactly that strand's colour. Its index is odd, so it was not tinted above; a mean that
    // still counted hidden strands would come out pinkish.
    Strand(3)->thisRenderer->SetEnabled(true);
    h.Step();
    EXPECT_EQ(cap->shade.w, 1.0f);
    EXPECT_EQ(cap->color, Strand(3)->thisRenderer->color);
}

// How many pixels of each row of a sprite's picture are not nearly transparent, top row first;
// and the widest span from the leftmost to the rightmost of them.
std::vector<int> OpaqueRowWidths(const engine::Sprite& s, int& span) {
    // The pixels are four bytes each with alpha last, hence the * 4 + 3 below: in a texture 100
    // wide, the alpha of x = 2, y = 1 is at (100 + 2) * 4 + 3 = 411. The width used is the
    // texture's, not the sprite's, as the sprite may be only a part of it.
    const std::vector<std::uint8_t>& px = s.texture->pixels();
    const int w = s.texture->width();
    std::vector<int> rows;
    span = 0;
    for (int y = s.rect.y; y < s.rect.y + s.rect.h; ++y) {
        // A lo of -1 means that no visible pixel has been met in this row. Such a row adds a count
        // of 0 and leaves span alone.
        int lo = -1, hi = -1, count = 0;
        for (int x = s.rect.x; x < s.rect.x + s.rect.w; ++x)
            if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 40) {
                if (lo < 0) lo = x;
                hi = x;
                ++count;
            }
        rows.push_back(count);
        // Count and span differ when a row has gaps: visible pixels at x = 10, 11 and 30 give a
        // count of 3 but a span of 21.
        if (lo >= 0) span = std::max(span, hi - lo + 1);
    }
    return rows;
}

TEST_P(CharacterScene, EveryLockEndsInAPointInsideItsPictureForEveryKindOfHair) {
    Visit();
    const HairComponents* art = c->_hairComponents.get();
    ASSERT_NE(art, nullptr);
    const std::vector<std::pair<const char*, engine::SpritePtr>> locks = {
        {"her own", art->defaultHair},       {"her own, mirrored", art->defaultRotateHair},
        {"straightened", art->straightHair}, {"curled", art->curlHair},
        {"coiled", art->extraCurlHair},      {"braided", art->braidHair},
    };
    for (const auto& [kind, sprite] : locks) {
        ASSERT_NE(sprite, nullptr) << kind;
        int span = 0;
        const std::vector<int> rows = OpaqueRowWidths(*sprite, span);
        // More than 100 rows keeps the fractions below from shrinking to nothing: 101 rows still
        // give 101 / 40 = 2 rows of tip to check and 101 / 20 = 5 as the limit for where the tip
        // starts.
        ASSERT_GT(rows.size(), 100u) << kind;
        const int widest = *std::max_element(rows.begin(), rows.end());
        // At least one row with visible pixels means the search for the tip below finds a row, so
        // `tip` is a valid index.
        ASSERT_GT(widest, 0) << kind;
        // The art never reaches the picture's sides (it would be cut off square there) and
        // shows from near the root (the bottom rows) to near the tip (the top ones).
        EXPECT_LT(span, sprite->rect.w - 1) << kind << " of " << sprite->rect.w;
        // The tip is the first row from the top with anything visible. For a picture of 400 rows
        // it must lie above row 20, row 390 must show the root, and the 10 rows from the tip on
        // may each have at most half as many visible pixels as the widest row.
        const std::size_t tip = static_cast<std::size_t>(
            std::find_if(rows.begin(), rows.end(), [](int r) { return r > 0; }) - rows.begin());
        EXPECT_LT(tip, rows.size() / 20) << kind;
        EXPECT_GT(rows[rows.size() - rows.size() / 40], 0) << kind << ": the root shows";
        // Towards the tip it narrows to a point (or a few): the last per cents of the length
        // are far narrower than the lock, never a square or round end as wide as it.
        for (std::size_t i = 0; i < rows.size() / 40; ++i)
            EXPECT_LE(rows[tip + i], widest / 2) << kind << ": row " << i << " from the tip, of " << widest;
    }
}

TEST_P(CharacterScene, HerCapTakesTheShapeOfTheKindOfHairMostOfHerStrandsWear) {
    Visit();
    auto* base = c->transform().Find("Head/HairBase")->gameObject().GetComponent<HairBase>();
    ASSERT_NE(base, nullptr);
    // The cap pictures lie beside the strand pictures, so their folder is cut from the path of her
    // first default strand. The + 1 keeps the final slash, so a name can be appended directly.
    const std::string& strand = description->hairComponents.at("defaultHair").front();
    const std::string folder = strand.substr(0, strand.rfind('/') + 1);
    const auto cap = [&](const char* name) { return Resources::Load<engine::Sprite>(folder + name); };
    ASSERT_NE(cap("hairBase"), nullptr);
    EXPECT_EQ(base->thisRenderer->sprite, cap("hairBase"));
    // Holds a kind's making method as a member pointer, so one loop can run the same steps for all
    // four kinds.
    struct Kind {
        const char* name;
        void (Hair::*make)();
        const char* cap;
    };
    const Kind kinds[] = {
        {"straightened", &Hair::MakeHairStraight, "hairBaseStraight"},
        {"curled", &Hair::MakeHairCurl, "hairBaseCurl"},
        {"coiled", &Hair::MakeHairExtraCurl, "hairBaseExtraCurl"},
        {"braided", &Hair::MakeHairBraid, "hairBaseBraid"},
    };
    // The smallest strict majority: 6 of 10 strands, and also 6 of 11. The "few strands" case
    // below uses a third, 3 of 10, which must not be enough.
    const int most = StrandCount() / 2 + 1;
    for (const Kind& k : kinds) {
        ASSERT_NE(cap(k.cap), nullptr) << k.name;
        // Compares the pixels and not the sprites, so the same picture stored under two names
        // would fail.
        EXPECT_NE(cap(k.cap)->texture->pixels(), cap("hairBase")->texture->pixels()) << k.name << ": its own shape";
        // A few strands of a kind leave her cap as it was; most of them change it.
        for (int i = 0; i < StrandCount() / 3; ++i) (Strand(i)->*k.make)();
        h.Step();
        EXPECT_NE(base->thisRenderer->sprite, cap(k.cap)) << k.name << ", a few strands";
        for (int i = 0; i < most; ++i) (Strand(i)->*k.make)();
        h.Step();
        EXPECT_EQ(base->thisRenderer->sprite, cap(k.cap)) << k.name;
        // Strands hidden do not count: with those gone, the rest decide.
        for (int i = 0; i < most; ++i) Strand(i)->thisRenderer->SetEnabled(false);
        // With 10 strands, 6 of the kind are now hidden and the 4 still showing are of the default
        // kind, so the cap must return to her own shape although most strands still have the other
        // type.
        h.Step();
        EXPECT_EQ(base->thisRenderer->sprite, cap("hairBase")) << k.name << ", hidden";
        // Undoes the whole round so the next kind starts from default strands; the first `most`
        // strands include the third changed earlier. Only the type is assigned, without making the
        // hair again, and that alone must bring her own cap back.
        for (int i = 0; i < most; ++i) {
            Strand(i)->thisRenderer->SetEnabled(true);
            Strand(i)->currentHairType = HairType::Default;
        }
        h.Step();
        EXPECT_EQ(base->thisRenderer->sprite, cap("hairBase")) << k.name << ", back to her own";
    }
}

TEST_P(CharacterScene, BuiltInRecordHoldsWhatEveryFreshStrandSaves) {
    // A copy taken before Visit, because the strands write into the built-in record itself. A
    // reference would compare the record with itself and could never fail.
    const CharacterData before = builtIn->characterData;
    ASSERT_EQ(static_cast<int>(before.hairDatas.size()), StrandCount());
    EXPECT_FALSE(before.isCharacterDataUpdate);
    Visit();
    // On a fresh look every strand has now written itself into its entry.
    const auto& after = builtIn->characterData.hairDatas;
    ASSERT_EQ(static_cast<int>(after.size()), StrandCount());
    for (int k = 0; k < StrandCount(); ++k) {
        const HairData& want = before.hairDatas[k];
        const HairData& got = after[k];
        const std::string at = "strand " + std::to_string(k);
        EXPECT_EQ(want.hairID, k) << at;
        EXPECT_EQ(got.hairID, want.hairID) << at;
        EXPECT_EQ(got.isRenderEnable, want.isRenderEnable) << at;
        EXPECT_EQ(got.hairType, want.hairType) << at;
        EXPECT_EQ(got.hairOrientationType, want.hairOrientationType) << at;
        ExpectNear(got.hairSize, want.hairSize, 1e-5f, at + " size");
        // Rotation gets a looser tolerance than size and position, as it is compared in degrees.
        ExpectNear(got.hairRotation, want.hairRotation, 1e-3f, at + " rotation");
        ExpectNear(got.hairPosition, want.hairPosition, 1e-5f, at + " position");
        EXPECT_EQ(got.hairColor, want.hairColor) << at;
        EXPECT_EQ(got.hairOrderLayer, want.hairOrderLayer) << at;
        EXPECT_FLOAT_EQ(got.yScale, want.yScale) << at;
    }
    // Strand k sits k / 1000 deeper than its layout position: the depth offset is in the record too.
    const int last = StrandCount() - 1;
    // With 40 strands, for example, the last is number 39 and its recorded z must be 0.039.
    EXPECT_NEAR(before.hairDatas[last].hairPosition.z, static_cast<float>(last) / 1000.0f, 1e-6f);
}

TEST_P(CharacterScene, StartsOffStageAndWalksOntoHerMark) {
    Visit();
    // Two frames in: still off stage at the layout's start, the first leg only just begun.
    EXPECT_LT(c->transform().position().x, -4.6f);
    EXPECT_NEAR(c->transform().position().y, -0.4f, 1e-5f);
    EXPECT_EQ(c->characterAnimator->GetCurrentStateName(), "Entry");
    // Long enough for the walk to end at the origin. The Entry animation may run on after it, so
    // the idle state is awaited with a time limit instead of being expected at once.
    h.Advance(2.3);
    ExpectNear(c->transform().position(), {0, 0, 0}, 1e-4f, "end");
    EXPECT_TRUE(manager->isPageChangeReady);
    EXPECT_TRUE(h.StepUntil([&] { return c->characterAnimator->IsInState("idle_1"); }, 3.0));
}

TEST_P(CharacterScene, ReactionTriggersAllReturnToIdle) {
    Visit();
    // Lets her walk-on finish, so that the first trigger is not fired while she is still entering.
    h.Advance(2.5);
    for (const char* trigger : {"Idle2", "Claping", "WaveLeftHand", "WaveRightHand", "Surprise", "PageSwap", "Entry",
                                "FlyingKiss", "Camera", "Happy"}) {
        // Each trigger is fired from idle, so this wait also proves that the one before it came
        // back. A failure here is therefore labelled with the next trigger: one marked "Claping"
        // means that "Idle2" did not return in time.
        ASSERT_TRUE(h.StepUntil([&] { return c->characterAnimator->IsInState("idle_1"); }, 3.0)) << trigger;
        c->characterAnimator->SetTrigger(trigger);
        h.Step();
        // Each state has the same name as its trigger and must be entered within a single frame.
        EXPECT_EQ(c->characterAnimator->GetCurrentStateName(), trigger);
    }
    // The last trigger has no later round to check its return, so it is checked here.
    EXPECT_TRUE(h.StepUntil([&] { return c->characterAnimator->IsInState("idle_1"); }, 3.0));
    for (const auto& line : h.logLines()) EXPECT_EQ(line.find("ANIM:"), std::string::npos) << line;
}

TEST_P(CharacterScene, SavedLookComesBackOnTheNextVisit) {
    // The edits go into a copy, so the built-in record that is shared by path stays as it was.
    auto saved = std::make_shared<CharacterDataHolder>(*builtIn);
    CharacterData& r = saved->characterData;
    // Every id is set together with its own update flag, and the record as a whole is marked as
    // changed too, as in a look that was really saved.
    r.isCharacterDataUpdate = true;
    r.isHatIdUpdate = true, r.hatID = 2;
    r.isDressIdUpdate = true, r.dressID = 1;
    r.isLipsticIdUpdate = true, r.lipstickID = 2;
    r.isSunglassIdUpdate = true, r.sunGlassID = 1, r.sunglassSortingOrder = 33;
    // A strand's length is stored in two places, so both get the same value to keep the record
    // consistent.
    r.hairDatas[5].hairSize.y = 0.6f;
    r.hairDatas[5].yScale = 0.6f;
    r.hairDatas[6].isRenderEnable = false;
    Visit(saved);

    EXPECT_TRUE(c->hatFrontRenderer->gameObject().activeSelf());
    // Saved ids are positions in the item tables, and one hat id selects both halves: hatID 2 must
    // show entry 2 of the front table and entry 2 of the back one.
    EXPECT_EQ(c->hatFrontRenderer->sprite, c->hatFront->gameData[2].sprite);
    EXPECT_EQ(c->hatBackRenderer->sprite, c->hatBack->gameData[2].sprite);
    EXPECT_EQ(c->dressComponentsRenderer[1]->sprite, c->dressComponentsData[1]->gameData[1].sprite);
    EXPECT_EQ(c->smileLipsRenderer->sprite, c->smileLips->gameData[2].sprite);
    EXPECT_EQ(c->sunglassRenderer->sortingOrder, 33);
    EXPECT_NEAR(Strand(5)->transform().localScale().y, 0.6f, 1e-6f);
    EXPECT_FALSE(Strand(6)->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
    // Restoring a look must not use up its flags, or the hat would be missing on the visit after
    // this one.
    EXPECT_TRUE(saved->characterData.isHatIdUpdate);
}

TEST_P(CharacterScene, EachVisitBuildsAFreshCharacter) {
    Visit();
    // Removing the frame takes her whole figure with it, and after the Step the global instance
    // must be cleared too. From then on c and hair point to destroyed objects, so the new
    // character is reached through the manager.
    engine::Destroy(&stage->transform().GetChild(0)->gameObject());
    h.Step();
    EXPECT_EQ(MainCharacter::_Instance, nullptr);
    const auto t = Resources::Load<engine::Template>("GameplayCharacter/" + std::to_string(id()));
    ASSERT_NE(t, nullptr);
    engine::World::Get().Instantiate(*t, &stage->transform());
    // Two frames again, as in Visit, so that the new character and her strands have started before
    // they are counted.
    h.Step(2);
    ASSERT_NE(manager->characterController.get(), nullptr);
    EXPECT_EQ(manager->characterController->transform().Find("Head/Hair")->childCount(), StrandCount());
}

TEST_P(CharacterScene, ShampooOnHerHeadShowsTheClosedEyesUntilRelease) {
    Visit();
    // The wait brings her to her mark, so that the fixed point pressed below falls on her head.
    // The tool is chosen before the press, since the press acts with whichever tool is current.
    h.Advance(2.5);
    engine::SceneObject& closed = c->transform().Find("Head/Eyes/EyesClosed")->gameObject();
    engine::SceneObject& open = c->transform().Find("Head/Eyes/EyesOpen")->gameObject();
    tools->SetCurrentTool(HairController::Tool::Shampoo);
    h.PressWorld({0.3f, 2.6f});
    h.Step(30);  // long enough for the idle's blink to have come round if the animator ran
    EXPECT_TRUE(closed.activeSelf());
    EXPECT_FALSE(open.activeSelf());
    // The animator has to be off during the press, because its idle blink also moves the eyes and
    // could undo the swap. Release must switch it on again.
    EXPECT_FALSE(c->characterAnimator->enabled());
    h.Release();
    h.Step();
    EXPECT_FALSE(closed.activeSelf());
    EXPECT_TRUE(open.activeSelf());
    EXPECT_TRUE(c->characterAnimator->enabled());
}

TEST_P(CharacterScene, PhotoPagesReframeHerFrame) {
    Visit();
    h.Advance(2.5);
    engine::Transform& frame = *c->transform().parent();
    // Page 7 halves the frame's width and height from 0.1 to 0.05 while its depth stays at 0.1,
    // and puts her at a height of 2. The change is a movement over time, so each check comes after
    // an Advance that lets it finish.
    c->OnCharacterPhotoShootState(7);
    h.Advance(1.05);
    ExpectNear(frame.localScale(), {0.05f, 0.05f, 0.1f}, 1e-5f, "page 7");
    EXPECT_NEAR(c->transform().position().y, 2.0f, 1e-4f);
    // Called while page 7's framing is in place, so it shows that going from one photo page to
    // another sets the scale outright and does not halve it again.
    c->OnCharacterPhotoShootState(5);
    h.Advance(1.05);
    ExpectNear(frame.localScale(), {0.05f, 0.05f, 0.1f}, 1e-5f, "page 5");
    c->ResetCharacterTransform();
    h.Advance(1.05);
    ExpectNear(frame.localScale(), Vec3(0.1f), 1e-5f, "reset");
    EXPECT_NEAR(c->transform().position().y, 0.0f, 1e-4f);
}

TEST(CharacterIds, EveryCharacterUnderTheAssetsIsInTheSceneTable) {
    RegisterCharacterContent();
    // Compares ids and order exactly, so a character added to the assets fails here until
    // kCharacterIds lists her, and listing her there runs all the scene tests for her. The text
    // checked below has to be extended as well.
    EXPECT_EQ(DescribedCharacterIds(), kCharacterIds);
    for (int id : kCharacterIds) EXPECT_TRUE(IsPlayableCharacter(id)) << id;
    EXPECT_EQ(PlayableCharacterList(), "0, 1, 2 and 3");
}

TEST(CharacterIds, AnIdWithoutHerFigureIsNotPlayable) {
    RegisterCharacterContent();
    EXPECT_FALSE(IsPlayableCharacter(9));
    EXPECT_FALSE(IsPlayableCharacter(-1));
    // A record alone (as a save file would give) is not a character to style.
    Resources::Register<CharacterDataHolder>("CharacterData/Character_88", [] { return std::make_shared<CharacterDataHolder>(); });
    EXPECT_FALSE(IsPlayableCharacter(88));
}

TEST(CharacterIds, TheMenuRefusesACharacterWithoutHerFigure) {
    engine::testing::SceneHarness h;
    RegisterCharacterContent();
    h.Build([] { engine::World::Get().Create("GameManager")->AddComponent<GameManager>()->_isDebugEnabled = true; });
    // A save file left under an id the game has no figure for.
    CharacterData stray;
    stray.isCharacterDataUpdate = true;
    // The save has to succeed, so that the refusal below can only come from the missing figure and
    // not from a missing record.
    ASSERT_TRUE(FileHandler::SaveData("9", stray));
    EXPECT_FALSE(MakeCharacterRecordCurrent(9));
    // A refused id must leave no record current, so the game cannot go on with the stray save.
    EXPECT_EQ(GameManager::instance->currentCharacterData(), nullptr);
    EXPECT_TRUE(h.Logged("MENU: there is no character 9"));
    for (int id : kCharacterIds) {
        EXPECT_TRUE(MakeCharacterRecordCurrent(id)) << id;
        EXPECT_NE(GameManager::instance->currentCharacterData(), nullptr) << id;
    }
}

// Names each run after its id, such as Character2, so a failure tells at once which character it
// concerns. The names must stay unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Characters, CharacterScene, ::testing::ValuesIn(kCharacterIds),
                         [](const ::testing::TestParamInfo<int>& info) { return "Character" + std::to_string(info.param); });

}  // namespace
}  // namespace tresselle
