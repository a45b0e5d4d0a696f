#pragma once
// Keys of the addressable content groups.
namespace tresselle {

enum class EAddressableKey : int {
    GameplayCharacter = 0,
    MenuCharacter = 1,
    MenuScene = 2,
    GameScene = 3,
};

}  // namespace tresselle
