#pragma once
// AnimationClip: keyframed curves over child paths of an animated object, plus named events at
// clip times. Clips are authored as JSON under assets/anim/ (format in assets/anim/README.md)
// and shared read-only between every animator that plays them; all per-object state (bound
// targets, playhead) lives in the Animator.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Local position x/y, local rotation about the depth axis (degrees), local scale x/y, the tint
// channels and the sprite of the target's SpriteRenderer, and the target's own active flag.
enum class AnimProperty {
    PositionX,
    PositionY,
    RotationZ,
    ScaleX,
    ScaleY,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Sprite,
    Active,
};

// How a key moves on to the next one. Sprite and Active curves always step.
enum class KeyInterp {
    Linear,    // straight line to the next key
    Smooth,    // eased in and out (zero slope at both keys)
    Constant,  // holds this value until the next key
};

struct Keyframe {
    float time = 0;
    // Numeric curves: the value. Sprite curves: index into AnimationCurve::sprites.
    // Active curves: 0 or 1.
    float value = 0;
    KeyInterp interp = KeyInterp::Linear;
};

struct AnimationCurve {
    std::string path;  // "" is the animated object itself; "a/b" a descendant by names
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;        // sorted by time, at least one
    std::vector<std::string> sprites;  // Sprite curves: the sprite path of each key

    bool discrete() const { return property == AnimProperty::Sprite || property == AnimProperty::Active; }
    // The value at time t: the first key's value before it, the last key's after it.
    float Evaluate(float t) const;
    // Index of the last key at or before t (0 before the first key).
    int KeyIndexAt(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string function;  // the name receivers match on
    std::string stringParameter;
    float floatParameter = 0;
};

class AnimationClip {
  public:
    std::string name;
    float length = 0;  // seconds; one pass of the clip
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Reads the JSON text of a clip. On failure returns null and describes why in *error.
    static std::shared_ptr<AnimationClip> FromJson(std::string_view text, std::string name,
                                                   std::string* error);

    // The clip-local time of a playhead that has run `elapsed` seconds since the clip began:
    // wrapped when looping, held at the end otherwise.
    float LocalTime(double elapsed) const;
};

}  // namespace engine
