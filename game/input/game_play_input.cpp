/*
 * Ties a component's place in the dispatcher's lists to its enabled state, through static calls.
 */
#include "game/input/game_play_input.h"

#include "game/input/game_play_input_handler.h"

namespace tresselle {

void GamePlayInput::OnEnable() { GamePlayInputHandler::AddGameplayInput(this); }

void GamePlayInput::OnDisable() { GamePlayInputHandler::RemoveGameplayInput(this); }

}  // namespace tresselle
