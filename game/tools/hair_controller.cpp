/*
 * Tracks the tool in hand and serves what the tools share: the pointer position, the looping
 * sound, the shampoo bubbles and the sunglasses' drawing order. SetCurrentTool raises
 * onToolChanged, and from Start on this class listens to it as well, refreshing its flags and
 * passing the change to the bubbles in use. Idle bubbles wait in bubblePool and used ones stand in
 * bubbleList: GetBubble takes one out, AddBubble lists it, RemoveBubble returns it. One flag and
 * one player serve every tool loop, so StopAudio must run before another loop can begin.
 */
#include "game/tools/hair_controller.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/render/sprite_renderer.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_player.h"
#include "game/character/character_controller.h"
#include "game/core/character_data_holder.h"
#include "game/core/game_manager.h"
#include "game/tools/shampoo_bubble.h"

namespace tresselle {

namespace {

// ToolName indexes this table by the enumerator's value, so each name must stand at its tool's
// position. Too many entries do not compile, but too few do, and leave empty names at the end.
constexpr std::array<std::string_view, HairController::kToolCount> kToolNames = {
    "None",     "Shampoo",    "HairDrier",       "Towel",     "Scissor",  "Comb",      "HairGenerator",
    "Trimmer",  "HairStraightner", "HairCurler", "ExtraHairCurler", "BraidHair", "HairColor",
    "Lipstick", "EyeLash",    "EyeShadow",       "RoseMakeUp", "EyeBrow", "Hat",       "Sunglasses",
    "Necklace", "Camera",     "Dress",           "Perfume",   "PhotoBG",  "Shower",
};

// The looping sound of a tool, if it has one.
struct ToolLoop {
    bool has = false;
    SoundData::EAudio sound = SoundData::EAudio::Background;
    float volume = 1.0f;
};

ToolLoop LoopFor(HairController::Tool tool) {
    using T = HairController::Tool;
    using A = SoundData::EAudio;
    // HairDrier falls to the default because its loop depends on where the tool is;
    // playHairDrierSound starts it instead.
    switch (tool) {
        case T::Shampoo: return {true, A::Shampoo, 1.0f};
        case T::Towel: return {true, A::Towel, 1.0f};
        case T::Scissor: return {true, A::Scissor, 1.0f};
        case T::Comb: return {true, A::Towel, 1.0f};
        case T::HairGenerator: return {true, A::HairGelAndColor, 0.4f};
        case T::Trimmer: return {true, A::HairDrier, 0.6f};
        case T::HairStraightner:
        case T::HairCurler:
        case T::ExtraHairCurler:
        case T::BraidHair: return {true, A::HairStraightener, 1.0f};
        case T::HairColor: return {true, A::HairGelAndColor, 0.5f};
        default: return {};
    }
}

AudioPlayer* PlayLoop(SoundData::EAudio sound, float volume) {
    if (!AudioManager::Instance) return nullptr;
    return AudioManager::Instance->Play(sound, volume, true, AudioManager::AudioType::Sound);
}

// The sunglasses renderer of the character on screen, if there is one.
engine::SpriteRenderer* Sunglasses() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->characterController) return nullptr;
    return gm->characterController->sunglassRenderer;
}

}  // namespace

std::string_view HairController::ToolName(Tool tool) {
    const int i = static_cast<int>(tool);
    if (i < 0 || i >= kToolCount) return {};
    return kToolNames[static_cast<std::size_t>(i)];
}

// The bounds are in world units and exclusive: (3.9, 0) is inside, while (0, 4.8) is outside.
bool HairController::IsInDryingArea(engine::Vec3 p) {
    return p.x > -4.0f && p.x < 4.0f && p.y > -0.5f && p.y < 4.8f;
}

void HairController::Awake() {
    instance = this;
    mainCamera = engine::Camera::main();
    shampooBubbleLength = static_cast<int>(shampooBubble.size()) - 1;
    // The instance is already set here, so the other tools go on working without templates;
    // GetBubble then returns null.
    if (shampooBubble.empty()) {
        engine::Log::Error("HairController has no bubble templates");
        return;
    }
    bubblePool.reserve(static_cast<std::size_t>(bubblePoolCount));
    for (int i = 0; i < bubblePoolCount; ++i) {
        const engine::Template& t = *shampooBubble[static_cast<std::size_t>(PickTemplate())];
        engine::SceneObject* o =
            engine::World::Get().Instantiate(t, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), nullptr);
        ShampooBubble* b = o->GetComponent<ShampooBubble>();
        // A pooled bubble stays inactive until GetBubble hands it out.
        o->SetActive(false);
        if (b) bubblePool.emplace_back(b);
    }
}

void HairController::Start() {
    // The listener captures a bare this, so OnDestroy has to unsubscribe it or a later tool change
    // would call into a destroyed controller.
    ownListener_ = onToolChanged.Subscribe([this](Tool t) { Instance_onToolChanged(t); });
    subscribed_ = true;
}

void HairController::OnDestroy() {
    if (subscribed_) onToolChanged.Unsubscribe(ownListener_);
    subscribed_ = false;
    // Awake of a newer controller may already have taken over the instance; the old one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

int HairController::PickTemplate() const {
    // Range's upper bound is exclusive, so every template can come up.
    return engine::Random::Range(0, static_cast<int>(shampooBubble.size()));
}

void HairController::SetCurrentTool(Tool tool) {
    std::string line = "tool changed ";
    line += ToolName(tool);
    engine::Log::Error(line);
    // Stored before the event is raised, so a listener that reads the current tool sees the new
    // one. Setting the tool already held raises the event again.
    _currentTool = tool;
    onToolChanged.Raise(tool);
}

void HairController::ResetTool() {
    if (_currentTool != Tool::None) SetCurrentTool(Tool::None);
}

void HairController::Instance_onToolChanged(Tool tool) {
    isNotNoneTool = tool != Tool::None;
    isHairDryerSelected = tool == Tool::HairDrier;
    for (int i = 0; i < bubbleCount && i < static_cast<int>(bubbleList.size()); ++i) {
        // A listed bubble can have been destroyed along with its scene, hence the null test.
        if (ShampooBubble* b = bubbleList[static_cast<std::size_t>(i)].get()) b->Instance_onToolChanged(tool);
    }
}

// Reuses the pooled bubble that has waited longest, or creates one when none is left. Despite its
// name, screenPos is used as a world position: x and y are taken unchanged and z becomes -1. The
// bubble is not listed as in use until the caller passes it to AddBubble. Returns null when a new
// one is needed and there is no template, or the template has no ShampooBubble.
ShampooBubble* HairController::GetBubble(engine::Vec3 screenPos) {
    const engine::Vec3 at(screenPos.x, screenPos.y, -1.0f);
    ShampooBubble* bubble = nullptr;
    // A pooled bubble whose object was destroyed with the scene around it cannot be reused.
    while (!bubblePool.empty() && !bubble) {
        bubble = bubblePool.front().get();
        bubblePool.erase(bubblePool.begin());
    }
    if (bubble) {
        bubble->gameObject().SetActive(true);
        bubble->transform().SetPosition(at);
    } else {
        if (shampooBubble.empty()) return nullptr;
        const engine::Template& t = *shampooBubble[static_cast<std::size_t>(PickTemplate())];
        engine::SceneObject* o = engine::World::Get().Instantiate(t, at, engine::Quat(1, 0, 0, 0), nullptr);
        bubble = o->GetComponent<ShampooBubble>();
        if (!bubble) return nullptr;
    }
    // The bubble was not in bubbleList at the last tool change and so missed it; its flag is
    // brought up to date here.
    bubble->isThisToolSelected = _currentTool == Tool::Shower;
    return bubble;
}

void HairController::AddBubble(ShampooBubble* bubble) {
    bubbleList.emplace_back(bubble);
    bubbleCount = static_cast<int>(bubbleList.size());
}

void HairController::RemoveBubble(ShampooBubble* bubble) {
    if (!bubble) return;
    // Listing a bubble twice would hand the same one to two strands.
    const bool pooled = std::any_of(bubblePool.begin(), bubblePool.end(),
                                    [bubble](const engine::Ref<ShampooBubble>& r) { return r == bubble; });
    if (!pooled) bubblePool.emplace_back(bubble);
    // Detached so that the bubble neither moves with its former parent nor is destroyed with it
    // while it waits in the pool.
    bubble->transform().SetParent(nullptr);
    bubble->gameObject().SetActive(false);
    auto it = std::find_if(bubbleList.begin(), bubbleList.end(),
                           [bubble](const engine::Ref<ShampooBubble>& r) { return r == bubble; });
    if (it != bubbleList.end()) bubbleList.erase(it);
    bubbleCount = static_cast<int>(bubbleList.size());
}

bool HairController::IsWithinBubble(engine::Vec3 target) {
    for (int i = 0; i < bubbleCount && i < static_cast<int>(bubbleList.size()); ++i) {
        const ShampooBubble* b = bubbleList[static_cast<std::size_t>(i)].get();
        if (b && b->IsWithinBoundingBox(target)) return true;
    }
    return false;
}

void HairController::PlayAudio() {
    if (isSoundStart) return;
    // Set even for a tool without a loop, so repeated calls during one press return at once until
    // StopAudio clears it.
    isSoundStart = true;
    const ToolLoop loop = LoopFor(_currentTool);
    if (loop.has) audioSource = PlayLoop(loop.sound, loop.volume);
}

// The flag is cleared whether or not a player exists, since PlayAudio sets it for silent tools
// too. The player goes back to the manager's pool and the reference is dropped, so a second call
// cannot return it twice.
void HairController::StopAudio() {
    isSoundStart = false;
    if (AudioPlayer* p = audioSource.get()) {
        if (AudioManager::Instance) AudioManager::Instance->AddToPool(p);
    }
    audioSource = nullptr;
}

// Expects a world position, as ToolPoint gives it. Leaving the drying area does not end the loop;
// that is left to StopAudio.
void HairController::playHairDrierSound(engine::Vec3 screenPos) {
    if (!IsInDryingArea(screenPos) || isSoundStart || _currentTool != Tool::HairDrier) return;
    isSoundStart = true;
    audioSource = PlayLoop(SoundData::EAudio::HairDrier, 1.0f);
}

engine::Vec3 HairController::PointerWorld() const {
    // The main camera is looked up again when Awake found none. With no camera at all the pointer
    // counts as being at the origin.
    engine::Camera* cam = mainCamera ? mainCamera : engine::Camera::main();
    if (!cam) return engine::Vec3(0.0f);
    const engine::Vec3 w = cam->ScreenToWorldPoint(engine::Vec3(engine::Input::mousePosition(), 0.0f));
    return engine::Vec3(w.x, w.y, 0.0f);
}

// Tools not listed here, such as Shower and Hat, get no hand offset and act right under the
// finger.
bool HairController::IsHeldTool(Tool t) {
    switch (t) {
        case Tool::Shampoo: case Tool::HairDrier: case Tool::Towel: case Tool::Scissor: case Tool::Comb:
        case Tool::HairGenerator: case Tool::Trimmer: case Tool::HairStraightner: case Tool::HairCurler:
        case Tool::ExtraHairCurler: case Tool::BraidHair: case Tool::HairColor: case Tool::Lipstick:
        case Tool::EyeLash: case Tool::EyeShadow: case Tool::RoseMakeUp: case Tool::EyeBrow:
            return true;
        default:
            return false;
    }
}

// With a handOffset of (0, 1) and the pointer at (2, 1), the comb acts at (2, 2) and the shower at
// (2, 1).
engine::Vec3 HairController::HeldOffset() const {
    return IsHeldTool(_currentTool) ? engine::Vec3(handOffset, 0.0f) : engine::Vec3(0.0f);
}

engine::Vec3 HairController::ToolPoint() const { return PointerWorld() + HeldOffset(); }

void HairController::SetSunglassesOrder(int order) {
    if (engine::SpriteRenderer* r = Sunglasses()) r->sortingOrder = order;
}

void HairController::OnMouseLeftClickDownInUpdate() {
    if (!isNotNoneTool) return;
    const engine::Vec3 p = ToolPoint();
    playHairDrierSound(p);
    // A press below the drying area's lower edge puts the sunglasses back at 28, the order they
    // also get in the upper band of a hold.
    if (p.y < -0.5f) SetSunglassesOrder(28);
}

void HairController::OnMouseLeftClickHoldInUpdate() {
    if (!isNotNoneTool || _currentTool != Tool::HairDrier) return;
    const engine::Vec3 p = ToolPoint();
    GameManager* gm = GameManager::instance;
    const bool drying = gm && gm->isHairDrierStart;
    if (IsInDryingArea(p) && drying) lastDrierPos = p;
    if (p.y < 2.4f) {
        if (drying) SetSunglassesOrder(33);
    } else if (p.y > 2.4f && p.y < 4.8f) {
        SetSunglassesOrder(28);
    }
}

// Copies the order the sunglasses ended up with into the character's record, once per release
// rather than on every frame of the hold. It runs for any tool, and only when the record is
// flagged as having sunglasses set.
void HairController::OnMouseLeftClickUpInUpdate() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const std::shared_ptr<CharacterDataHolder>& holder = gm->currentCharacterData();
    if (!holder) return;
    engine::SpriteRenderer* r = Sunglasses();
    if (!r) return;
    CharacterData& data = holder->characterData;
    if (data.isSunglassIdUpdate) data.sunglassSortingOrder = r->sortingOrder;
}

}  // namespace tresselle
