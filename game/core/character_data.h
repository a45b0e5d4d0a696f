#pragma once
// The saved look of one character: the worn items and make-up, and one entry per hair strand.
// The record held by the game manager is the working copy every styling action edits; its JSON
// text, keys in the order of the fields below, is what the character save file holds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/core/hair_types.h"
#include "game/core/json.h"

namespace tresselle {

// One hair strand.
struct HairData {
    int hairID = 0;                 // index of the strand among its siblings
    bool isRenderEnable = false;    // drawn; false once the strand has been removed
    HairType hairType = HairType::Default;
    HairOrientationType hairOrientationType = HairOrientationType::None;
    glm::vec3 hairSize{0.0f};       // local scale
    glm::vec3 hairRotation{0.0f};   // local rotation, degrees
    glm::vec3 hairPosition{0.0f};   // local position
    glm::vec4 hairColor{0.0f};      // tint r, g, b, a in 0..1
    int hairOrderLayer = 0;         // sorting order
    float yScale = 0.0f;            // length as last grown or cut

    bool operator==(const HairData&) const = default;
};

struct CharacterData {
    bool isCharacterDataUpdate = false;  // the look changed since the last fresh start
    bool isDressIdUpdate = false;
    int dressID = 0;
    bool isNecklaceIdUpdate = false;
    int neckLaceID = 0;
    bool isSunglassIdUpdate = false;
    int sunGlassID = 0;
    int sunglassSortingOrder = 28;
    bool isHatIdUpdate = false;
    int hatID = 0;
    bool isEyebrowIdUpdate = false;
    int eyeBrowID = 0;
    bool isEyeShadowUpdate = false;
    int eyeShadowID = 0;
    bool isEyeLashIdUpdate = false;
    int eyeLashID = 0;
    bool isRoseMakeupUpdate = false;
    int roseMakeUpID = 0;
    bool isLipsticIdUpdate = false;
    int lipstickID = 0;
    std::vector<HairData> hairDatas;  // entry k is the strand with hairID k

    bool operator==(const CharacterData&) const = default;
};

// JSON form. Readers take missing keys as the field's default, ignore unknown keys, and fail
// (with the reason in `why`) on a value of the wrong type.
Json ToJson(const HairData& data);
Json ToJson(const CharacterData& data);
bool FromJson(const Json& j, HairData& out, std::string& why);
bool FromJson(const Json& j, CharacterData& out, std::string& why);

// The record's text written and read directly, without a document in between (a save takes
// a fraction of the time); the same bytes and the same results as the document path.
template <>
std::string ToJsonText<CharacterData>(const CharacterData& record);
template <>
std::optional<CharacterData> FromJsonText<CharacterData>(std::string_view text, std::string* why);

}  // namespace tresselle
