/*
 * Builds deterministic record values: each strand is computed from its index alone, and the
 * character gets as many strands as the caller asks for, in index order, so two calls with the
 * same count give equal records.
 */
#pragma once
// Records with every field set, for round trips and benchmarks.
#include "game/core/character_data.h"

namespace tresselle::testing {

inline HairData SampleStrand(int k) {
    HairData h;
    h.hairID = k;
    // Multiples of three come out hidden, starting with strand 0, so one strand is enough to cover
    // the hidden case. Strand 7 is shown (7 % 3 = 1), with hair type 2 and orientation type 1.
    h.isRenderEnable = k % 3 != 0;
    h.hairType = static_cast<HairType>(k % 5);
    h.hairOrientationType = static_cast<HairOrientationType>(k % 2);
    const float f = static_cast<float>(k);
    h.hairSize = {1.0f + f * 0.01f, 0.75f + f * 0.003f, 1.0f};
    h.hairRotation = {0.0f, 0.0f, 180.0f - f * 1.7f};
    h.hairPosition = {-1.25f + f * 0.031f, 2.5f - f * 0.017f, -0.001f * f};
    h.hairColor = {0.9f, 0.55f + f * 0.001f, 0.2f, 1.0f - f * 0.0007f};
    h.hairOrderLayer = 40 + k;
    h.yScale = 0.6f + f * 0.0123f;
    return h;
}

inline CharacterData SampleCharacter(int strands) {
    CharacterData c;
    c.isCharacterDataUpdate = true;
    c.isDressIdUpdate = true;
    c.dressID = 4;
    c.isNecklaceIdUpdate = true;
    c.neckLaceID = 2;
    c.isSunglassIdUpdate = true;
    c.sunGlassID = 7;
    c.sunglassSortingOrder = 31;
    c.isHatIdUpdate = true;
    c.hatID = 5;
    c.isEyebrowIdUpdate = true;
    c.eyeBrowID = 3;
    c.isEyeShadowUpdate = true;
    c.eyeShadowID = 6;
    c.isEyeLashIdUpdate = true;
    c.eyeLashID = 1;
    c.isRoseMakeupUpdate = true;
    c.roseMakeUpID = 8;
    c.isLipsticIdUpdate = true;
    c.lipstickID = 9;
    for (int k = 0; k < strands; ++k) c.hairDatas.push_back(SampleStrand(k));
    return c;
}

}  // namespace tresselle::testing
