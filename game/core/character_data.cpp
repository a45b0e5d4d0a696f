/*
 * Converts hair entries and whole character records to JSON and back. The two ToJson functions
 * write every field under a fixed key, and the FromJson functions read the same keys into an
 * existing object, so a key has to be changed on both sides together. Reading stops at the first
 * bad value and returns false, with each level adding its own key or index to the message in why.
 * Vectors, colours and enums go through the small helpers at the top.
 */
#include "game/core/character_data.h"

namespace tresselle {
namespace {

// Written as an object with named parts, not as an array, which is the form ReadVec3 expects.
Json Vec3(const glm::vec3& v) {
    Json j = Json::object();
    j["x"] = v.x;
    j["y"] = v.y;
    j["z"] = v.z;
    return j;
}

Json Color(const glm::vec4& c) {
    Json j = Json::object();
    j["r"] = c.r;
    j["g"] = c.g;
    j["b"] = c.b;
    j["a"] = c.a;
    return j;
}

bool ReadVec3(const Json& parent, const char* key, glm::vec3& out, std::string& why) {
    const Json* j = nullptr;
    if (!json_read::Object(parent, key, j, why)) return false;
    // No error and no object means the key is absent: that counts as success and leaves out as the
    // caller had it.
    if (!j) return true;
    bool ok = json_read::Float(*j, "x", out.x, why) && json_read::Float(*j, "y", out.y, why) &&
              json_read::Float(*j, "z", out.z, why);
    // The inner message names just the component, so the key is put in front. A bad y in the size
    // of entry 3 ends up as 'hairDatas'[3]: 'hairSize': followed by the component's own message.
    if (!ok) why = std::string("'") + key + "': " + why;
    return ok;
}

// Same rules as ReadVec3, with four parts; out is written part by part, so a failure at "b" can
// leave new r and g values behind.
bool ReadColor(const Json& parent, const char* key, glm::vec4& out, std::string& why) {
    const Json* j = nullptr;
    if (!json_read::Object(parent, key, j, why)) return false;
    if (!j) return true;
    bool ok = json_read::Float(*j, "r", out.r, why) && json_read::Float(*j, "g", out.g, why) &&
              json_read::Float(*j, "b", out.b, why) && json_read::Float(*j, "a", out.a, why);
    if (!ok) why = std::string("'") + key + "': " + why;
    return ok;
}

// Reads an enum through its integer value. The temporary starts from the current value, so out
// keeps it when the integer reader leaves the temporary untouched.
template <class E>
bool ReadEnum(const Json& object, const char* key, E& out, std::string& why) {
    int v = static_cast<int>(out);
    if (!json_read::Int(object, key, v, why)) return false;
    out = static_cast<E>(v);
    return true;
}

}  // namespace

Json ToJson(const HairData& d) {
    Json j = Json::object();
    j["hairID"] = d.hairID;
    j["isRenderEnable"] = d.isRenderEnable;
    // Enums are stored as plain numbers, so renumbering HairType or HairOrientationType changes
    // the meaning of records already saved.
    j["hairType"] = static_cast<int>(d.hairType);
    j["hairOrientationType"] = static_cast<int>(d.hairOrientationType);
    j["hairSize"] = Vec3(d.hairSize);
    j["hairRotation"] = Vec3(d.hairRotation);
    j["hairPosition"] = Vec3(d.hairPosition);
    j["hairColor"] = Color(d.hairColor);
    j["hairOrderLayer"] = d.hairOrderLayer;
    j["yScale"] = d.yScale;
    return j;
}

Json ToJson(const CharacterData& d) {
    Json j = Json::object();
    j["isCharacterDataUpdate"] = d.isCharacterDataUpdate;
    j["isDressIdUpdate"] = d.isDressIdUpdate;
    j["dressID"] = d.dressID;
    j["isNecklaceIdUpdate"] = d.isNecklaceIdUpdate;
    j["neckLaceID"] = d.neckLaceID;
    j["isSunglassIdUpdate"] = d.isSunglassIdUpdate;
    j["sunGlassID"] = d.sunGlassID;
    j["sunglassSortingOrder"] = d.sunglassSortingOrder;
    j["isHatIdUpdate"] = d.isHatIdUpdate;
    j["hatID"] = d.hatID;
    j["isEyebrowIdUpdate"] = d.isEyebrowIdUpdate;
    j["eyeBrowID"] = d.eyeBrowID;
    j["isEyeShadowUpdate"] = d.isEyeShadowUpdate;
    j["eyeShadowID"] = d.eyeShadowID;
    j["isEyeLashIdUpdate"] = d.isEyeLashIdUpdate;
    j["eyeLashID"] = d.eyeLashID;
    j["isRoseMakeupUpdate"] = d.isRoseMakeupUpdate;
    j["roseMakeUpID"] = d.roseMakeUpID;
    j["isLipsticIdUpdate"] = d.isLipsticIdUpdate;
    j["lipstickID"] = d.lipstickID;
    Json hair = Json::array();
    // The order of the list is kept and matters: entry k belongs to strand k, and the index itself
    // is not written apart from each entry's hairID.
    for (const auto& h : d.hairDatas) hair.push_back(ToJson(h));
    j["hairDatas"] = std::move(hair);
    return j;
}

// The && chain runs in the order written and ends at the first failure, so why describes one
// problem and the fields after it keep their old values.
bool FromJson(const Json& j, HairData& d, std::string& why) {
    if (!j.is_object()) {
        why = "a hair entry is not an object";
        return false;
    }
    using namespace json_read;
    return Int(j, "hairID", d.hairID, why) && Bool(j, "isRenderEnable", d.isRenderEnable, why) &&
           ReadEnum(j, "hairType", d.hairType, why) &&
           ReadEnum(j, "hairOrientationType", d.hairOrientationType, why) &&
           ReadVec3(j, "hairSize", d.hairSize, why) && ReadVec3(j, "hairRotation", d.hairRotation, why) &&
           ReadVec3(j, "hairPosition", d.hairPosition, why) && ReadColor(j, "hairColor", d.hairColor, why) &&
           Int(j, "hairOrderLayer", d.hairOrderLayer, why) && Float(j, "yScale", d.yScale, why);
}

// Fills d in place. When it returns false, the fields read before the error have already been
// changed, so a caller that must keep its old record should read into a temporary one.
bool FromJson(const Json& j, CharacterData& d, std::string& why) {
    if (!j.is_object()) {
        why = "the record is not a JSON object";
        return false;
    }
    using namespace json_read;
    bool ok = Bool(j, "isCharacterDataUpdate", d.isCharacterDataUpdate, why) &&
              Bool(j, "isDressIdUpdate", d.isDressIdUpdate, why) && Int(j, "dressID", d.dressID, why) &&
              Bool(j, "isNecklaceIdUpdate", d.isNecklaceIdUpdate, why) && Int(j, "neckLaceID", d.neckLaceID, why) &&
              Bool(j, "isSunglassIdUpdate", d.isSunglassIdUpdate, why) && Int(j, "sunGlassID", d.sunGlassID, why) &&
              Int(j, "sunglassSortingOrder", d.sunglassSortingOrder, why) &&
              Bool(j, "isHatIdUpdate", d.isHatIdUpdate, why) && Int(j, "hatID", d.hatID, why) &&
              Bool(j, "isEyebrowIdUpdate", d.isEyebrowIdUpdate, why) && Int(j, "eyeBrowID", d.eyeBrowID, why) &&
              Bool(j, "isEyeShadowUpdate", d.isEyeShadowUpdate, why) && Int(j, "eyeShadowID", d.eyeShadowID, why) &&
              Bool(j, "isEyeLashIdUpdate", d.isEyeLashIdUpdate, why) && Int(j, "eyeLashID", d.eyeLashID, why) &&
              Bool(j, "isRoseMakeupUpdate", d.isRoseMakeupUpdate, why) &&
              Int(j, "roseMakeUpID", d.roseMakeUpID, why) && Bool(j, "isLipsticIdUpdate", d.isLipsticIdUpdate, why) &&
              Int(j, "lipstickID", d.lipstickID, why);
    if (!ok) return false;
    auto it = j.find("hairDatas");
    // A record without the key keeps whatever hair list d already holds, whereas an empty array
    // clears it.
    if (it == j.end()) return true;
    if (!it->is_array()) {
        why = "'hairDatas' is not an array";
        return false;
    }
    // Cleared only after the type check, so a value of the wrong type leaves the old list whole.
    // Without the clear, reading into a used record would append to its strands.
    d.hairDatas.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        // A new HairData for each entry, so a key missing from one entry gives the type's default
        // and not the value of the entry before.
        HairData h;
        if (!FromJson((*it)[i], h, why)) {
            why = "'hairDatas'[" + std::to_string(i) + "]: " + why;
            return false;
        }
        d.hairDatas.push_back(h);
    }
    return true;
}

}  // namespace tresselle
