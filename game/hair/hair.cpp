/*
 * Turns touches into the styling of one strand: press, hold and release act through the tool flag
 * set by the last tool change, and the result shows in the strand's scale, angle, sprite and
 * colour. The strand's entry in the current character record is found by hairId, so Awake has to
 * set that first; getHairData applies the entry in Start and saveHairData writes it back, mostly
 * on release. The entry's yScale is the full length, kept apart from the scale on show, because
 * comb and towel shorten only the latter.
 */
#include "game/hair/hair.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "game/character/character_controller.h"
#include "game/character/main_character.h"
#include "game/core/character_data.h"
#include "game/core/character_data_holder.h"
#include "game/core/finite_values.h"
#include "game/core/game_manager.h"
#include "game/hair/hair_animation.h"
#include "game/hair/hair_components.h"
#include "game/hair/hair_extension.h"
#include "game/hair/object_pool.h"
#include "game/tools/shampoo_bubble.h"

namespace tresselle {

using engine::Vec2;
using engine::Vec3;
using Tool = HairController::Tool;

namespace {

// Null while there is no main character; callers then leave the strand's picture as it is but
// still change its type.
const HairComponents* Art() {
    MainCharacter* c = MainCharacter::_Instance;
    return c ? c->hairComponents().get() : nullptr;
}

// Looked up afresh on each use, because GameManager can replace its holder when another character
// is chosen; a pointer kept from an earlier call could then refer to the old record.
CharacterData* CurrentRecord() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->currentCharacterData()) return nullptr;
    return &gm->currentCharacterData()->characterData;
}

}  // namespace

// ---- Lifecycle --------------------------------------------------------------------------

void Hair::Awake() {
    _mainCamera = engine::Camera::main();
    _transform = &transform();
    _hairAnim = GetComponent<HairAnimation>();
    thisRenderer = GetComponent<engine::SpriteRenderer>();

    // The sibling index is also the index into the record's hairDatas, so reordering the strands
    // in the scene would hand saved looks to the wrong ones.
    hairId = _transform->GetSiblingIndex();
    // Later siblings sit a little nearer in depth, so equal sorting orders still draw in a
    // stable order.
    if (hairId >= 0 && hairId <= 999) {
        // Strand 250 moves by 0.25, and the limit of 999 keeps the shift below one unit.
        // saveHairData stores the position with this shift in it and getHairData sets it outright,
        // so loading a look does not add it twice.
        Vec3 p = _transform->localPosition();
        p.z += static_cast<float>(hairId) / 1000.0f;
        _transform->SetLocalPosition(p);
    }
}

void Hair::Start() {
    // Components added one by one outside a build wake before their neighbours exist.
    if (!_hairAnim) _hairAnim = GetComponent<HairAnimation>();
    if (!thisRenderer) thisRenderer = GetComponent<engine::SpriteRenderer>();
    if (!_mainCamera) _mainCamera = engine::Camera::main();

    if (MainCharacter::_Instance) SetBounds();

    // The starting values below have to be in place before the record is consulted: getHairData
    // changes the type only for values it knows, and saveHairData writes the type held here.
    currentHairType = HairType::Default;
    if (thisRenderer) hairColor = thisRenderer->color;
    if (GameManager* gm = GameManager::instance; gm && gm->characterController)
        _defaultYVal = gm->characterController->DefaultHairHeight;

    // A record that was already styled is applied to the strand; otherwise the strand, as the
    // scene built it, fills in its own entry. That first fill does not mark the record as styled,
    // so it does not count as the child's work.
    if (CharacterData* record = CurrentRecord(); record && record->isCharacterDataUpdate) {
        getHairData();
    } else {
        // saveHairData leaves yScale alone, so the full length has to be written here, or comb and
        // drier would work from whatever the entry held before.
        if (HairData* e = Entry()) e->yScale = _transform->localScale().y;
        saveHairData();
    }

    if (HairController* hc = HairController::instance) {
        // Keeps hold of the controller that was subscribed to, so OnDestroy unsubscribes from that
        // one even if HairController::instance has changed by then.
        controller_.Reset(hc);
        hc->AllHair.push_back(this);
        toolListener_ = hc->onToolChanged.Subscribe([this](Tool t) { Instance_onToolChanged(t); });
    }
}

void Hair::OnDestroy() {
    if (HairController* hc = controller_.get()) hc->onToolChanged.Unsubscribe(toolListener_);
    controller_.Reset();
}

// Rewrites every flag on each change, so at most one is true, and a tool without a flag here
// switches them all off. The touch handlers rely on this when they test the flags one after
// another.
void Hair::Instance_onToolChanged(Tool t) {
    isHairDryerSelected = t == Tool::HairDrier;
    isScissorSelected = t == Tool::Scissor;
    isTrimmerSelected = t == Tool::Trimmer;
    isCombSelected = t == Tool::Comb;
    isTowelSelected = t == Tool::Towel;
    isShowerSelected = t == Tool::Shower;
    isShampooSelected = t == Tool::Shampoo;
    isHairGeneratorSelected = t == Tool::HairGenerator;
    isHairColorSelected = t == Tool::HairColor;
    isHairStraightnerSelected = t == Tool::HairStraightner;
    isHairCurlerSelected = t == Tool::HairCurler;
    isExtraHairCurlerSelected = t == Tool::ExtraHairCurler;
    isBraidHairSelected = t == Tool::BraidHair;
}

// ---- Record entry -----------------------------------------------------------------------

HairData* Hair::Entry() {
    // The result points into the record's vector and is null when there is no record or hairId
    // lies outside it, so callers check it each time and use it at once. The error is logged once
    // per strand, since the hold handlers come here again and again.
    CharacterData* record = CurrentRecord();
    if (record && hairId >= 0 && static_cast<std::size_t>(hairId) < record->hairDatas.size())
        return &record->hairDatas[static_cast<std::size_t>(hairId)];
    if (!missingEntryLogged_) {
        missingEntryLogged_ = true;
        engine::Log::Error("HAIR: no record entry for strand " + std::to_string(hairId));
    }
    return nullptr;
}

void Hair::MarkRecord() {
    // This flag lets SaveCurrentCharacterDataIfChanged write the file, and it makes Start apply
    // the record instead of overwriting it. A new tool that changes a strand has to end up here,
    // or its work can be lost.
    if (CharacterData* record = CurrentRecord()) record->isCharacterDataUpdate = true;
}

// Copies what the strand shows into its entry, without marking the record and without touching
// yScale: after combing, hairSize holds the shortened scale while yScale still holds the full
// length.
void Hair::saveHairData() {
    HairData* e = Entry();
    if (!e || !thisRenderer) return;
    e->hairID = hairId;
    e->isRenderEnable = thisRenderer->enabled();
    e->hairOrderLayer = thisRenderer->sortingOrder;
    e->hairType = currentHairType;
    e->hairOrientationType = hairOrientationType;
    const std::string strand = "value for strand " + std::to_string(hairId);
    StoreFinite(e->hairSize, _transform->localScale(), "size " + strand);
    StoreFinite(e->hairRotation, _transform->localEulerAngles(), "rotation " + strand);
    StoreFinite(e->hairPosition, _transform->localPosition(), "position " + strand);
    StoreFinite(e->hairColor, thisRenderer->color, "colour " + strand);
}

void Hair::getHairData() {
    HairData* e = Entry();
    if (!e || !thisRenderer) return;
    // A look comes from a file anyone can edit: what reaches the strand is finite and within
    // reach of the salon whatever the file says (the record itself holds the same values from
    // here on, so every later use of its length agrees).
    const float m = kMaxLookMagnitude;
    // A NaN size becomes 1 and an infinite one ends at plus or minus 100.
    e->hairSize = WithinReach(e->hairSize, -m, m, 1.0f);
    for (int i = 0; i < 3; ++i)  // an angle keeps its direction, only the extra turns go
        e->hairRotation[i] = WithinReach(std::fmod(e->hairRotation[i], 360.0f), -360.0f, 360.0f, 0.0f);
    e->hairPosition = WithinReach(e->hairPosition, -m, m, 0.0f);
    e->hairColor = WithinReach(e->hairColor, 0.0f, 1.0f, 1.0f);
    // A length that is NaN falls back to the longest one, so the drier and the shower still have a
    // usable length to restore.
    e->yScale = WithinReach(e->yScale, -m, m, kMaximumLength);
    thisRenderer->SetEnabled(e->isRenderEnable);
    thisRenderer->color = e->hairColor;
    hairColor = thisRenderer->color;

    _transform->SetLocalScale(e->hairSize);
    _transform->SetLocalEulerAngles(e->hairRotation);
    _transform->SetLocalPosition(e->hairPosition);

    const HairComponents* art = Art();
    // Only the default type reads the saved orientation. A number outside the enum changes neither
    // picture nor type, which leaves the Default that Start set.
    switch (e->hairType) {
        case HairType::Default:
            if (art) thisRenderer->sprite = art->defaultHair;
            currentHairType = HairType::Default;
            if (e->hairOrientationType == HairOrientationType::Flip) {
                if (art) thisRenderer->sprite = art->defaultRotateHair;
                hairOrientationType = HairOrientationType::Flip;
            }
            break;
        case HairType::StraightHair:
            if (art) thisRenderer->sprite = art->straightHair;
            currentHairType = e->hairType;
            break;
        case HairType::CurlHair:
            if (art) thisRenderer->sprite = art->curlHair;
            currentHairType = e->hairType;
            break;
        case HairType::ExtraCurlHair:
            if (art) thisRenderer->sprite = art->extraCurlHair;
            currentHairType = e->hairType;
            break;
        case HairType::BraidHair:
            if (art) thisRenderer->sprite = art->braidHair;
            currentHairType = e->hairType;
            break;
        default:
            break;
    }
    // A strand cut down to the minimum shows the straight picture whatever its type, just as
    // CuttingHair leaves it. currentHairType keeps the real type, so SpawnHair can bring the right
    // picture back. This has to come after the switch, which would otherwise overwrite it.
    if (_transform->localScale().y <= kMinimumLength && art) thisRenderer->sprite = art->straightHair;
}

// ---- Set-up and geometry ----------------------------------------------------------------

void Hair::SetBounds() {
    // The two markers are children of the strand, so they follow its later moves, turns and
    // stretching without being updated. The shampoo test reads their world positions as the
    // strand's root and tip.
    engine::World& world = engine::World::Get();
    engine::SceneObject* b1 = world.Create("Bound1");
    engine::SceneObject* b2 = world.Create("Bound2");
    b1->transform().SetParent(_transform, true);
    b2->transform().SetParent(_transform, true);
    bound1 = &b1->transform();
    bound2 = &b2->transform();

    bound1->SetLocalPosition(Vec3(0.0f, 0.0f, 0.0f));
    // The tip lies along the strand's own axis, at the far end of its picture: the larger side
    // of the world bounding box is not that length once the strand is tilted.
    float tip = 0.0f;
    if (thisRenderer && thisRenderer->sprite) {
        const engine::Sprite& sp = *thisRenderer->sprite;
        // The part of the picture above the pivot, in the strand's unscaled units: a sprite 2 high
        // with its pivot at 0.25 puts the tip at 1.5, and the strand's own scale then stretches
        // that.
        tip = sp.size().y * (1.0f - sp.pivot.y);
    }
    bound2->SetLocalPosition(Vec3(0.0f, tip, 0.0f));
}

bool Hair::IsWithinBoundingBox(Vec3 t, bool isShampoo) const {
    if (!thisRenderer) return false;
    // Most tools use the upright box around the strand, edges excluded and depth ignored. For a
    // tilted strand that box also takes in points well away from the hair.
    if (!isShampoo) {
        const engine::Bounds b = thisRenderer->bounds();
        const Vec3 lo = b.min();
        const Vec3 hi = b.max();
        return lo.x < t.x && t.x < hi.x && lo.y < t.y && t.y < hi.y;
    }
    if (!bound1 || !bound2) return false;
    const Vec3 o = bound1->position();
    const Vec3 e = bound2->position();
    // Shampoo needs a closer hit: within 0.05 of the line from root to tip, and only on strands
    // with a sorting order of 10 or more.
    const Vec2 q = FindNearestPointOnLine(Vec2(o.x, o.y), Vec2(e.x, e.y), Vec2(t.x, t.y));
    return thisRenderer->sortingOrder >= 10 && glm::length(q - Vec2(t.x, t.y)) <= 0.05f;
}

Vec2 Hair::FindNearestPointOnLine(Vec2 origin, Vec2 end, Vec2 point) {
    const Vec2 d = end - origin;
    const float len = glm::length(d);
    // A segment of almost no length gets a zero direction instead of a division by zero, and the
    // result is then its origin.
    const Vec2 u = len > 0.00001f ? d / len : Vec2(0.0f, 0.0f);
    // Distance along the segment, held between its ends. From (0,0) to (0,2), the point (1,3)
    // projects to 3, is cut back to 2 and gives (0,2).
    float s = glm::dot(point - origin, u);
    if (s < 0.0f) s = 0.0f;
    if (s > len) s = len;
    return origin + u * s;
}

bool Hair::IsWithinShowerRange() const {
    HairController* hc = HairController::instance;
    if (!hc || !hc->Shower) return false;
    const float sx = hc->Shower->position().x;
    const float x = _transform->position().x;
    // Only the sideways distance from the shower to the strand's pivot counts, so height does not
    // matter.
    return sx - offSet < x && x < sx + offSet;
}

// Gives the distance from the strand's pivot to m in the drawing plane, as long as the strand is
// turned about z alone and its forward vector has no x or y. With the pivot at (0,0) and m at
// (3,4), d is (-3,-4), theta is about -126.87 degrees, and the sum is 1.8 + 3.2 = 5.
float Hair::ReachLength(Vec3 m) const {
    const Vec3 p = _transform->position();
    const Vec3 f = _transform->forward();
    const Vec3 d = p - m;
    const double theta = std::atan2(static_cast<double>(f.y - d.y), static_cast<double>(f.x - d.x)) *
                             (180.0 / 3.14159265358979323846) -
                         180.0;
    const double rad = theta * (3.14159265358979323846 / 180.0);
    return static_cast<float>(std::cos(rad) * d.x + std::sin(rad) * d.y);
}

// With no x or y in forward, this is the direction from m back to the pivot, in degrees: a finger
// straight below the pivot gives 90. The drier and the comb turn the strand from this kind of
// angle in opposite ways.
float Hair::AngleTowardsRoot(Vec3 m) const {
    const Vec3 p = _transform->position();
    const Vec3 f = _transform->forward();
    return std::atan2(f.y - (m.y - p.y), f.x - (m.x - p.x)) * engine::kRad2Deg;
}

engine::SpritePtr Hair::TypeSprite() const {
    const HairComponents* art = Art();
    // Without art the strand keeps the picture it has, and a type outside the enum falls through
    // to the same choice below.
    if (!art) return thisRenderer ? thisRenderer->sprite : nullptr;
    switch (currentHairType) {
        case HairType::Default:
            return hairOrientationType == HairOrientationType::Flip ? art->defaultRotateHair : art->defaultHair;
        case HairType::StraightHair:
            return art->straightHair;
        case HairType::CurlHair:
            return art->curlHair;
        case HairType::ExtraCurlHair:
            return art->extraCurlHair;
        case HairType::BraidHair:
            return art->braidHair;
    }
    return thisRenderer ? thisRenderer->sprite : nullptr;
}

// ---- Styling ----------------------------------------------------------------------------

void Hair::SetStretchedLength(float s) {
    const Vec3 ls = _transform->localScale();
    _transform->SetLocalScale(Vec3(ls.x, s, 1.0f));
    HairExtension::UpdateHairPositionAsPerYScale(_transform, thisRenderer, s);
}

void Hair::SpawnHair() {
    if (!thisRenderer) return;
    // A step that would pass the maximum is refused whole, not shortened to fit. The strand is
    // still made visible, which is how one taken off by the trimmer comes back.
    const float s = _transform->localScale().y + kGrowthStep;
    if (!thisRenderer->enabled()) thisRenderer->SetEnabled(true);
    if (s <= kMaximumLength) {
        const Vec3 ls = _transform->localScale();
        _transform->SetLocalScale(Vec3(ls.x, s, ls.z));
        HairExtension::UpdateHairPositionAsPerYScale(_transform, thisRenderer, s);
    }
    // Takes the scale the strand really has, so a refused step does not record a length it never
    // reached.
    if (HairData* e = Entry()) e->yScale = _transform->localScale().y;
    // Puts the type's own picture back, since a strand at the minimum length may be showing the
    // straight one.
    if (Art()) thisRenderer->sprite = TypeSprite();
}

// Like the three methods below, it changes only the picture and the type held here; the entry is
// written by saveHairData when the finger lifts.
void Hair::MakeHairStraight() {
    if (const HairComponents* art = Art(); art && thisRenderer) thisRenderer->sprite = art->straightHair;
    currentHairType = HairType::StraightHair;
}

void Hair::MakeHairCurl() {
    if (const HairComponents* art = Art(); art && thisRenderer) thisRenderer->sprite = art->curlHair;
    currentHairType = HairType::CurlHair;
}

void Hair::MakeHairExtraCurl() {
    if (const HairComponents* art = Art(); art && thisRenderer) thisRenderer->sprite = art->extraCurlHair;
    currentHairType = HairType::ExtraCurlHair;
}

void Hair::MakeHairBraid() {
    if (const HairComponents* art = Art(); art && thisRenderer) thisRenderer->sprite = art->braidHair;
    currentHairType = HairType::BraidHair;
}

void Hair::makeHairColor(engine::Color color) {
    if (!thisRenderer) return;
    thisRenderer->color = color;
    hairColor = thisRenderer->color;
}

void Hair::ChangeHairAngle(float angle) {
    if (angle == drierPrevAngle) return;
    // The strand extends along its local y axis, so taking off 90 points it away from the finger:
    // with the finger below, the angle is 90, the rotation 0, and the hair blows upwards.
    _transform->SetEulerAngles(Vec3(0.0f, 0.0f, angle - 90.0f));
    drierPrevAngle = angle;
}

void Hair::UseComb(float angle) {
    // Adding 90 points the strand at the finger instead: with the finger below, the angle is 90,
    // the rotation 180, and the hair hangs down to it.
    _transform->SetEulerAngles(Vec3(0.0f, 0.0f, angle + 90.0f));
    drierPrevAngle = angle;
}

// Swaps in the picture for the side the strand now points to. Straight and braided strands have no
// such pair and keep theirs.
void Hair::RotateHairAngle(engine::SpritePtr a_defaultHair, engine::SpritePtr a_curlHair,
                           engine::SpritePtr a_extraCurlHair) {
    if (!thisRenderer) return;
    switch (currentHairType) {
        case HairType::Default:
            thisRenderer->sprite = std::move(a_defaultHair);
            break;
        case HairType::CurlHair:
            thisRenderer->sprite = std::move(a_curlHair);
            break;
        case HairType::ExtraCurlHair:
            thisRenderer->sprite = std::move(a_extraCurlHair);
            break;
        default:
            break;
    }
}

// ---- Bubbles ----------------------------------------------------------------------------

void Hair::RemoveAllBubble() {
    const std::size_t n = shampooBubbles.size();
    if (n == 0) return;
    // Each bubble's own removal may come back to RemoveBubble; walk the bubbles that were here
    // when the call began and clear the list afterwards.
    for (std::size_t i = 0; i < n && i < shampooBubbles.size(); ++i)
        if (ShampooBubble* b = shampooBubbles[i]) b->DestroyObject();
    shampooBubbles.clear();
}

void Hair::RemoveBubble(ShampooBubble* shampooBubble) {
    for (auto it = shampooBubbles.begin(); it != shampooBubbles.end(); ++it) {
        if (*it == shampooBubble) {
            // Erasing invalidates the iterator, so the loop has to end here. A bubble that is not
            // in the list is ignored.
            shampooBubbles.erase(it);
            return;
        }
    }
}

// ---- Touch ------------------------------------------------------------------------------

Vec3 Hair::FingerWorld() const {
    engine::Camera* cam = _mainCamera ? _mainCamera : engine::Camera::main();
    if (!cam) return Vec3(0.0f, 0.0f, 0.0f);
    const Vec3 w = cam->ScreenToWorldPoint(Vec3(engine::Input::mousePosition(), 0.0f));
    // A tool drawn in the hand works at its tip, held clear of the fingertip.
    const Vec3 held = HairController::instance ? HairController::instance->HeldOffset() : Vec3(0.0f);
    // Depth is dropped, so touch tests and distances work in the plane z = 0.
    return Vec3(w.x, w.y, 0.0f) + held;
}

void Hair::OnMouseLeftClickDownInUpdate() {
    if (engine::EventSystem::IsPointerOverGameObject(leftPointerId)) return;
    // Only the drier needs a press step. It has to start inside the drying area, off the
    // interface, and sets a flag on GameManager that HoldDrier waits for; a press elsewhere leaves
    // the drier without effect for the whole drag.
    if (!isHairDryerSelected) return;
    target = FingerWorld();
    if (HairController::IsInDryingArea(target)) {
        if (GameManager::instance) GameManager::instance->isHairDrierStart = true;
        if (_hairAnim) _hairAnim->waitTime = engine::Random::Range(0.1f, 0.2f);
    }
}

void Hair::OnMouseLeftClickHoldInUpdate() {
    target = FingerWorld();
    if (isHairDryerSelected) {
        HoldDrier();
    } else if (isScissorSelected) {
        HoldScissor();
    } else if (isTrimmerSelected) {
        HoldTrimmer();
    } else if (isCombSelected) {
        HoldCombOrTowel(false);
    } else if (isTowelSelected) {
        HoldCombOrTowel(true);
    } else if (isShowerSelected) {
        HoldShower();
    } else if (isShampooSelected) {
        HoldShampoo();
    } else if (isHairGeneratorSelected) {
        // Unlike the tools in the next branch, this one does not ask for a visible strand, because
        // growing is what brings a removed strand back.
        if (IsWithinBoundingBox(target, false)) {
            SpawnHair();
            RemoveAllBubble();
            if (HairController* hc = HairController::instance) hc->PlayAudio();
        }
    } else if (isHairColorSelected || isHairStraightnerSelected || isHairCurlerSelected ||
               isExtraHairCurlerSelected || isBraidHairSelected) {
        if (!thisRenderer || !thisRenderer->enabled() || !IsWithinBoundingBox(target, false)) return;
        if (isHairColorSelected) {
            if (HairController* hc = HairController::instance) makeHairColor(hc->selectedColor);
        } else if (isHairStraightnerSelected) {
            MakeHairStraight();
        } else if (isHairCurlerSelected) {
            MakeHairCurl();
        } else if (isExtraHairCurlerSelected) {
            MakeHairExtraCurl();
        } else {
            MakeHairBraid();
        }
        RemoveAllBubble();
        if (HairController* hc = HairController::instance) hc->PlayAudio();
    }
}

void Hair::HoldDrier() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->isHairDrierStart) return;
    if (thisRenderer && thisRenderer->enabled()) {
        if (_hairAnim) _hairAnim->Animate();
        if (HairController::IsInDryingArea(target)) {
            targetDir = target - _transform->position();
            forward = -_transform->forward();
            const float a = std::atan2(forward.y - targetDir.y, forward.x - targetDir.x) * engine::kRad2Deg;
            // Blowing restores the full recorded length, undoing any shortening by comb or towel,
            // before the strand is turned.
            if (HairData* e = Entry()) SetStretchedLength(e->yScale);
            ChangeHairAngle(a);
            if (hairOrientationType == HairOrientationType::Flip) hairOrientationType = HairOrientationType::None;
            MarkRecord();
        }
    }
    // Once the drier is running, bubbles go even from strands that are hidden or while the finger
    // is outside the drying area.
    RemoveAllBubble();
}

void Hair::HoldScissor() {
    HairController* hc = HairController::instance;
    if (!hc || !thisRenderer) return;
    // The piece count lives on the controller, so its limit is shared by the strands; the trimmer
    // does not check it. A strand already at the minimum length is left alone, and canCutHair
    // spaces out the cuts while the finger stays down.
    if (_transform->localScale().y > kMinimumLength && thisRenderer->enabled() &&
        hc->currentHairPieceCount < HairController::maxHairPieceCount && IsWithinBoundingBox(target, false) &&
        canCutHair) {
        RemoveAllBubble();
        hc->PlayAudio();
        CuttingHair(target);
        hc->currentHairPieceCount += 1;
        MarkRecord();
    }
}

void Hair::HoldTrimmer() {
    // RemoveHair decides by the distance from the root whether this takes off the whole strand or
    // only shortens it.
    if (IsWithinBoundingBox(target, false) && canCutHair) {
        RemoveAllBubble();
        if (HairController* hc = HairController::instance) hc->PlayAudio();
        RemoveHair(target);
        MarkRecord();
    }
}

void Hair::HoldCombOrTowel(bool towel) {
    // Once caught, a strand follows the finger even after it leaves the box, until the release
    // clears the flag. Comb and towel have a flag each, and the towel cannot catch a strand while
    // a cut is still locked.
    bool& caught = towel ? isRadyForTowel : isRadyForComb;
    const bool inBox = IsWithinBoundingBox(target, false) && (!towel || canCutHair);
    if (inBox)
        caught = true;
    else if (!caught)
        return;

    RemoveAllBubble();
    if (!towel)
        if (HairController* hc = HairController::instance) hc->PlayAudio();

    const Vec3 m = FingerWorld();
    // Turns the finger's distance into a y scale: a distance of 3 with a default height of 2 gives
    // 1.5.
    float s = ReachLength(m) / _defaultYVal;
    if (s < kMinimumLength) s = kMinimumLength;
    // The recorded full length is the ceiling. With the finger farther away than that, the strand
    // keeps its present length and only turns.
    if (HairData* e = Entry(); e && s <= e->yScale) SetStretchedLength(s);

    UseComb(AngleTowardsRoot(m));

    if (!towel) {
        if (const HairComponents* art = Art()) {
            // Read after UseComb has turned the strand. A finger to the right of the root gives
            // 270 and the rotated pictures, one to the left gives 90 and the usual ones.
            const float z = _transform->eulerAngles().z;
            if (z >= 180.0f && z <= 360.0f)
                RotateHairAngle(art->defaultRotateHair, art->curlRotateHair, art->extraCurlRotateHair);
            else
                RotateHairAngle(art->defaultHair, art->curlHair, art->extraCurlHair);
        }
    }
    MarkRecord();
}

void Hair::HoldShower() {
    if (!thisRenderer || !thisRenderer->enabled() || !IsWithinShowerRange()) return;
    // A strand that already hangs down is skipped, so holding the shower over it does not rewrite
    // its entry each time.
    if (std::fabs(_transform->eulerAngles().z - 180.0f) < kShowerStraightTolerance) return;
    _transform->SetLocalRotation(engine::QuatFromEuler(Vec3(0.0f, 0.0f, 180.0f)));
    if (HairData* e = Entry()) {
        const Vec3 ls = _transform->localScale();
        // Wet hair drops to its full recorded length, whatever the comb had left on show.
        _transform->SetLocalScale(Vec3(ls.x, e->yScale, 1.0f));
    }
    saveHairData();
    MarkRecord();
}

void Hair::HoldShampoo() {
    HairController* hc = HairController::instance;
    if (!hc || !thisRenderer || !thisRenderer->enabled()) return;
    // One bubble per spot: a point the controller finds inside an existing bubble gets no second
    // one.
    if (!IsWithinBoundingBox(target, true) || hc->IsWithinBubble(target)) return;
    ShampooBubble* b = hc->GetBubble(target);
    if (!b) return;
    // The bubble is listed twice: the controller's list keeps spots from being used again, and
    // this strand's list lets other tools clear its foam. parentHair links the bubble back to its
    // strand.
    hc->AddBubble(b);
    shampooBubbles.push_back(b);
    b->parentHair = this;
    engine::Transform& bt = b->transform();
    bt.SetParent(_transform, true);
    const Vec3 ls = _transform->localScale();
    // Cancels the strand's scale so the bubble is not stretched with it: on a strand scaled 0.5 in
    // y the bubble gets 2, and the product is 1.
    bt.SetLocalScale(Vec3(1.0f / ls.x, 1.0f / ls.y, 1.0f / ls.z));
    bt.SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Ends the stroke and writes the entry. Shampoo has no branch, because bubbles change nothing that
// the entry holds.
void Hair::OnMouseLeftClickUpInUpdate() {
    target = FingerWorld();
    HairController* hc = HairController::instance;
    if (isHairDryerSelected) {
        if (GameManager::instance) GameManager::instance->isHairDrierStart = false;
        saveHairData();
        if (hc) hc->StopAudio();
    } else if (isScissorSelected || isTrimmerSelected) {
        // A cut is permanent, so the scale on show becomes the new full length. Comb and towel
        // leave yScale alone for the opposite reason: their shortening must stay reversible.
        if (HairData* e = Entry()) e->yScale = _transform->localScale().y;
        saveHairData();
        if (hc) hc->StopAudio();
    } else if (isCombSelected) {
        isRadyForComb = false;
        saveHairData();
        if (hc) hc->StopAudio();
    } else if (isTowelSelected) {
        isRadyForTowel = false;
        saveHairData();
    } else if (isShowerSelected) {
        saveHairData();
        if (hc) hc->StopAudio();
    } else if (isHairGeneratorSelected || isHairColorSelected || isHairStraightnerSelected ||
               isHairCurlerSelected || isExtraHairCurlerSelected || isBraidHairSelected) {
        saveHairData();
        // The hold step does not mark the record for these tools, so it happens here; the other
        // saving tools mark it while they work.
        MarkRecord();
        if (hc) hc->StopAudio();
    }
}

// ---- Falling pieces and cutting ---------------------------------------------------------

void Hair::generateFallingHair(Vec3 fallingHairPos, float scaleVal) {
    const char* name = nullptr;
    switch (currentHairType) {
        case HairType::Default: name = "FallingDefaultHair"; break;
        case HairType::StraightHair: name = "FallingHairStraight"; break;
        case HairType::CurlHair: name = "FallingCurlHair"; break;
        case HairType::ExtraCurlHair: name = "FallingExtraCurlHair"; break;
        case HairType::BraidHair: name = "FallingBraidHair"; break;
    }
    // Nothing falls from a cut that took nothing off.
    if (!(scaleVal > 0.0f) || !name || !ObjectPool::instance || !thisRenderer) return;
    engine::SceneObject* piece = ObjectPool::instance->GetObjectForType(name, false, thisRenderer->color);
    if (!piece) return;
    engine::Transform& pt = piece->transform();
    pt.SetLocalPosition(Vec3(fallingHairPos.x, fallingHairPos.y, 0.0f));
    const Vec3 ls = _transform->localScale();
    // The piece is drawn at a third of the strand's scale: a width of 0.6 and a cut of 0.9 give
    // 0.2 by 0.3.
    pt.SetLocalScale(Vec3(ls.x / 3.0f, scaleVal / 3.0f, ls.z));
    pt.SetEulerAngles(_transform->eulerAngles());
    if (auto* r = piece->GetComponent<engine::SpriteRenderer>()) r->color = hairColor;
    if (pt.localScale().y == 0.0f) engine::Destroy(piece);
}

void Hair::CuttingHair(Vec3 detachedPosition) {
    const float old = _transform->localScale().y;
    // The new scale is the finger's distance over the default height: 1.2 over 2 gives 0.6, so a
    // strand at 1 loses 0.4. Without a positive default height the old length is used, and the
    // test below then ends the cut.
    float s = _defaultYVal > 0.0f ? ReachLength(detachedPosition) / _defaultYVal : old;
    // A cut never lengthens: a finger near a corner of a tilted strand's bounds reaches past
    // its tip, and then there is nothing to cut.
    if (!std::isfinite(s) || s >= old) return;
    // Set only once the cut is certain, so a refused one does not block the next. Without the lock
    // a resting finger could cut again on the very next hold.
    canCutHair = false;
    // Too short a remainder is raised to the minimum and gets the straight picture, while
    // currentHairType still names the style to grow back.
    if (s <= kMinimumLength) {
        if (const HairComponents* art = Art(); art && thisRenderer) thisRenderer->sprite = art->straightHair;
        s = kMinimumLength;
    }
    SetStretchedLength(s);
    // Uses the scale after the change, so the piece matches what really came off, even when the
    // minimum kept part of the strand.
    generateFallingHair(detachedPosition, old - _transform->localScale().y);
    StartRoutine(ActivateHairCut(kCutLockSeconds));
}

void Hair::RemoveHair(Vec3 detachedPosition) {
    if (!thisRenderer || !thisRenderer->enabled()) return;
    const float r = ReachLength(detachedPosition);
    if (r < kRootZone) {
        // The piece has to be made first, while the strand still has its full length and its old
        // position.
        generateFallingHair(_transform->position(), _transform->localScale().y);
        const Vec3 ls = _transform->localScale();
        _transform->SetLocalScale(Vec3(ls.x, kRemovedLength, ls.z));
        HairExtension::UpdateHairPositionAsPerYScale(_transform, thisRenderer, kRemovedLength);
        // The strand is hidden, not destroyed, so it keeps its entry and can be grown again. Being
        // hidden also stops a repeat at the top of this method, which is why this branch needs no
        // cut lock.
        thisRenderer->SetEnabled(false);
        if (HairController* hc = HairController::instance) hc->NumberOfRemoveHair += 1;
    } else {
        CuttingHair(detachedPosition);
    }
}

engine::Routine Hair::ActivateHairCut(float waitTime) {
    // Runs beside the game until the wait is over, then reopens the lock that scissors, trimmer
    // and towel test.
    co_await engine::Wait(waitTime);
    canCutHair = true;
}

}  // namespace tresselle
