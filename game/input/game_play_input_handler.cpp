#include "game/input/game_play_input_handler.h"

#include <algorithm>

#include "engine/platform/input.h"

namespace tresselle {
namespace {

void RemoveFirst(std::vector<engine::Ref<GamePlayInput>>& list, GamePlayInput* target) {
    auto it = std::find_if(list.begin(), list.end(), [target](const auto& r) { return r.get() == target; });
    if (it != list.end()) list.erase(it);
}

// Walks by index against the count as it stands before each call (see the header).
template <class Call>
void Pass(GamePlayInputHandler& h, std::vector<engine::Ref<GamePlayInput>> GamePlayInputHandler::*list,
          int GamePlayInputHandler::*count, Call call) {
    for (int i = 0; i < h.*count; ++i) {
        // The count mirrors the list, so this only guards against a list edited from outside.
        if (i >= static_cast<int>((h.*list).size())) break;
        // A receiver freed without being disabled (a subclass that skipped the base OnDisable)
        // is passed over rather than called.
        if (GamePlayInput* receiver = (h.*list)[static_cast<std::size_t>(i)].get()) call(*receiver);
    }
}

}  // namespace

void GamePlayInputHandler::Awake() { _instance = this; }

void GamePlayInputHandler::AddGameplayInput(GamePlayInput* gamePlayInput) {
    GamePlayInputHandler* h = _instance.get();
    if (!h || !gamePlayInput) return;
    if (gamePlayInput->callInUpdate) {
        h->allGamePlayInputForUpdate.emplace_back(gamePlayInput);
        h->forUpdateCount = static_cast<int>(h->allGamePlayInputForUpdate.size());
        gamePlayInput->inUpdateList_ = true;
    }
    if (gamePlayInput->callInLateUpdates) {
        h->allGamePlayInputForLateUpdate.emplace_back(gamePlayInput);
        h->forLateUpdateCount = static_cast<int>(h->allGamePlayInputForLateUpdate.size());
        gamePlayInput->inLateList_ = true;
    }
}

void GamePlayInputHandler::RemoveGameplayInput(GamePlayInput* gamePlayInput) {
    GamePlayInputHandler* h = _instance.get();
    if (!h || !gamePlayInput) return;
    // The lists it joined, not its flags as they stand now: a flag switched off while enabled
    // must not leave a disabled component listed.
    if (gamePlayInput->callInUpdate || gamePlayInput->inUpdateList_) {
        RemoveFirst(h->allGamePlayInputForUpdate, gamePlayInput);
        h->forUpdateCount = static_cast<int>(h->allGamePlayInputForUpdate.size());
        gamePlayInput->inUpdateList_ = false;
    }
    if (gamePlayInput->callInLateUpdates || gamePlayInput->inLateList_) {
        RemoveFirst(h->allGamePlayInputForLateUpdate, gamePlayInput);
        h->forLateUpdateCount = static_cast<int>(h->allGamePlayInputForLateUpdate.size());
        gamePlayInput->inLateList_ = false;
    }
}

void GamePlayInputHandler::Update() {
    using engine::Input;
    auto list = &GamePlayInputHandler::allGamePlayInputForUpdate;
    auto count = &GamePlayInputHandler::forUpdateCount;
    if (Input::GetMouseButtonDown(0)) Pass(*this, list, count, [](GamePlayInput& g) { g.OnMouseLeftClickDownInUpdate(); });
    if (Input::GetMouseButton(0)) Pass(*this, list, count, [](GamePlayInput& g) { g.OnMouseLeftClickHoldInUpdate(); });
    if (Input::GetMouseButtonUp(0)) Pass(*this, list, count, [](GamePlayInput& g) { g.OnMouseLeftClickUpInUpdate(); });
}

void GamePlayInputHandler::LateUpdate() {
    using engine::Input;
    auto list = &GamePlayInputHandler::allGamePlayInputForLateUpdate;
    auto count = &GamePlayInputHandler::forLateUpdateCount;
    if (Input::GetMouseButtonDown(0))
        Pass(*this, list, count, [](GamePlayInput& g) { g.OnMouseLeftClickDownInLateUpdate(); });
    if (Input::GetMouseButtonUp(0)) Pass(*this, list, count, [](GamePlayInput& g) { g.OnMouseLeftClickUpInLateUpdate(); });
}

}  // namespace tresselle
