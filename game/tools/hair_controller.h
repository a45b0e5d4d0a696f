#pragma once
// HairController: the salon's single tool controller. It holds the picked tool and tells every
// listener when it changes, keeps the registry of strands, the shampoo bubble pool and the list
// of placed bubbles, starts and stops the looping sound of the tool in use, counts falling cut
// pieces, and while the drier is in use moves the sunglasses in front of or behind the hair.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/input/game_play_input.h"

namespace engine {
class Transform;
}

namespace tresselle {

class AudioPlayer;
class Hair;
class ShampooBubble;

class HairController : public GamePlayInput {
public:
    enum class Tool : int {
        None = 0,
        Shampoo = 1,
        HairDrier = 2,
        Towel = 3,
        Scissor = 4,
        Comb = 5,
        HairGenerator = 6,
        Trimmer = 7,
        HairStraightner = 8,
        HairCurler = 9,
        ExtraHairCurler = 10,
        BraidHair = 11,
        HairColor = 12,
        Lipstick = 13,
        EyeLash = 14,
        EyeShadow = 15,
        RoseMakeUp = 16,
        EyeBrow = 17,
        Hat = 18,
        Sunglasses = 19,
        Necklace = 20,
        Camera = 21,
        Dress = 22,
        Perfume = 23,
        PhotoBG = 24,
        Shower = 25,
    };
    static constexpr int kToolCount = 26;

    // The enumeration name of a tool ("Comb"); empty for a value outside the list.
    static std::string_view ToolName(Tool tool);

    // The live controller: set in Awake, cleared in OnDestroy when it points here.
    static inline HairController* instance = nullptr;

    Tool _currentTool = Tool::None;
    // The shower head, written by the shower when it is taken (and cleared when the head is
    // destroyed); strands read its world X.
    engine::Transform* Shower = nullptr;
    // Cut pieces currently falling.
    int currentHairPieceCount = 0;
    // Strands removed by the trimmer so far (only counted).
    int NumberOfRemoveHair = 0;
    static constexpr int maxHairPieceCount = 1000;
    // The colour the hair-colour tool applies; the colour picker writes it.
    engine::Color selectedColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Bubble templates, each carrying a ShampooBubble; at least one is required.
    std::vector<std::shared_ptr<engine::Template>> shampooBubble;
    // A tool loop has been started for the current stroke.
    bool isSoundStart = false;
    // Last point (z = 0) at which the drier blew while drying was on.
    engine::Vec3 lastDrierPos{0.0f, 0.0f, 0.0f};
    // The player of the current tool loop; may be empty.
    engine::Ref<AudioPlayer> audioSource;
    // Idle, inactive bubbles.
    std::vector<engine::Ref<ShampooBubble>> bubblePool;
    // Bubbles currently placed on strands (may outlive their objects; checked before use).
    std::vector<engine::Ref<ShampooBubble>> bubbleList;
    // Every strand that came alive in the scene, in that order; never shrinks.
    std::vector<Hair*> AllHair;
    engine::Event<Tool> onToolChanged;
    bool isNotNoneTool = false;
    bool isHairDryerSelected = false;
    // Length of bubbleList, stored again after each change.
    int bubbleCount = 0;
    engine::Camera* mainCamera = nullptr;
    int bubblePoolCount = 150;
    // Number of templates minus one.
    int shampooBubbleLength = 0;
    // Where a tool drawn in the child's hand works, from the finger, in world units: its working
    // end is held clear of the fingertip so she sees where it cuts or combs. Set by the scene that
    // draws the tool in the hand; zero elsewhere.
    engine::Vec2 handOffset{0.0f, 0.0f};

    // The tools that are drawn in the hand while the finger is down (the shower head is its own
    // object, the accessories are chosen from lists).
    static bool IsHeldTool(Tool tool);
    // handOffset while the current tool is held, else zero (z = 0).
    engine::Vec3 HeldOffset() const;
    // Where the current tool works: the finger's world point (z = 0) moved by HeldOffset.
    engine::Vec3 ToolPoint() const;

    // Reading returns _currentTool; setting logs "tool changed <Name>" to the error log, stores
    // the value and notifies every listener, also when the value repeats.
    Tool currentTool() const { return _currentTool; }
    void SetCurrentTool(Tool tool);

    // Back to None (logged and notified) unless already None.
    void ResetTool();

    // A bubble at (screenPos.x, screenPos.y, -1), from the pool or freshly made; screenPos is a
    // world point. The caller adds it with AddBubble and parents it to its strand.
    ShampooBubble* GetBubble(engine::Vec3 screenPos);
    void AddBubble(ShampooBubble* bubble);
    // Back to the pool: unparented and deactivated.
    void RemoveBubble(ShampooBubble* bubble);
    // Whether a placed bubble lies within 0.2 of the world point (x-y plane).
    bool IsWithinBubble(engine::Vec3 target);

    // Starts the current tool's loop once per stroke.
    void PlayAudio();
    // Ends the current tool loop.
    void StopAudio();
    // Starts the drier loop when screenPos (a world point) is in the drying area.
    void playHairDrierSound(engine::Vec3 screenPos);

    // The open box x in (-4, 4), y in (-0.5, 4.8).
    static bool IsInDryingArea(engine::Vec3 p);

    void OnMouseLeftClickDownInUpdate() override;
    void OnMouseLeftClickHoldInUpdate() override;
    void OnMouseLeftClickUpInUpdate() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The controller's own tool-change handler.
    void Instance_onToolChanged(Tool tool);
    // A template index drawn uniformly from all templates.
    int PickTemplate() const;
    // The pointer as a world point, z = 0.
    engine::Vec3 PointerWorld() const;
    void SetSunglassesOrder(int order);

    engine::ListenerId ownListener_ = 0;
    bool subscribed_ = false;
};

}  // namespace tresselle
