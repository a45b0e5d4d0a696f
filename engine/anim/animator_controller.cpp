/*
 * Turns controller JSON into a checked AnimatorController and registers the resource loaders that
 * do so on demand. FromJson reads parameters, then states, then the default state, then
 * transitions; the order matters, because a transition stores indices found by looking names up in
 * the vectors filled before it. The first failed check abandons the half-built controller and
 * hands a message up through `error`, which LoadAnimAsset logs. Loading a controller through
 * Resources also loads the clips its states name, by way of the ClipSource lambda in
 * InstallAnimationLoaders.
 */
#include "engine/anim/animator_controller.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/json_read.h"
#include "engine/core/log.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Stands for any state in a transition's "from"; ReadStates refuses it as a state name, so the two
// cannot be confused.
constexpr std::string_view kAnyStateName = "*";

// Parameters are optional: without the key the read succeeds and the controller has none. File
// order fixes each parameter's index, which conditions store later.
bool ReadParameters(const Json& doc, AnimatorController& c, std::string* error) {
    const auto it = doc.find("parameters");
    if (it == doc.end()) return true;
    if (!it->is_array()) return Fail(error, "parameters must be an array");
    for (const Json& p : *it) {
        if (!p.is_object()) return Fail(error, "a parameter must be an object");
        AnimatorParameter param;
        std::string type;
        if (!ReadString(p, "name", &param.name, error) || !ReadString(p, "type", &type, error)) return false;
        if (type == "trigger") {
            param.type = AnimParamType::Trigger;
        } else if (type == "bool") {
            param.type = AnimParamType::Bool;
            if (!ReadBool(p, "default", &param.defaultBool, error, false)) return false;
        } else {
            return Fail(error, "parameter '" + param.name + "': type must be \"trigger\" or \"bool\"");
        }
        // Runs before the push, so the name is compared with earlier entries only. FindParameter
        // returns the first match, so a second entry of the same name could not be reached by
        // name.
        if (c.FindParameter(param.name) >= 0)
            return Fail(error, "parameter '" + param.name + "' appears twice");
        c.parameters.push_back(std::move(param));
    }
    return true;
}

// At least one state is required, which is what lets FromJson use states.front() as the fallback
// default. `clips` may be an empty function; a state that names a clip then fails, and states
// without one still load.
bool ReadStates(const Json& doc, AnimatorController& c, const AnimatorController::ClipSource& clips,
                std::string* error) {
    const auto it = doc.find("states");
    if (it == doc.end() || !it->is_array() || it->empty())
        return Fail(error, "states must be a non-empty array");
    for (const Json& s : *it) {
        if (!s.is_object()) return Fail(error, "a state must be an object");
        AnimatorState state;
        std::string clipPath;
        if (!ReadString(s, "name", &state.name, error) || !ReadString(s, "clip", &clipPath, error, "") ||
            !ReadNumber(s, "speed", &state.speed, error, 1.0f))
            return false;
        if (state.name.empty() || state.name == kAnyStateName)
            return Fail(error, "a state needs a name other than \"*\"");
        if (c.FindState(state.name) >= 0) return Fail(error, "state '" + state.name + "' appears twice");
        if (!clipPath.empty()) {
            state.clip = clips ? clips(clipPath) : nullptr;
            // A state that names a clip it cannot get is an authoring fault worth refusing loudly.
            if (!state.clip) return Fail(error, "state '" + state.name + "': no clip '" + clipPath + "'");
        }
        c.states.push_back(std::move(state));
    }
    // One empty list per state, so ReadTransition can index by state directly. It has to follow
    // the loop, when the number of states is final.
    c.stateTransitions.assign(c.states.size(), {});
    return true;
}

// Resolves one transition's names to indices and files it under its source. With states idle and
// run, a conditioned transition from "idle" to "run" gets from 0 and to 1 and lands in
// stateTransitions[0]; from "*" it keeps from at -1 and lands in anyStateTransitions.
bool ReadTransition(const Json& t, AnimatorController& c, std::string* error) {
    if (!t.is_object()) return Fail(error, "a transition must be an object");
    std::string from, to;
    if (!ReadString(t, "from", &from, error) || !ReadString(t, "to", &to, error)) return false;
    const std::string where = "transition " + from + " -> " + to + ": ";
    AnimatorTransition tr;
    // kAnyState and FindState's "not found" are both -1, so a failed lookup must be caught inside
    // this branch. Without that, a misspelt state name would become an any-state transition.
    if (from != kAnyStateName) {
        tr.from = c.FindState(from);
        if (tr.from < 0) return Fail(error, where + "no state '" + from + "'");
    }
    tr.to = c.FindState(to);
    if (tr.to < 0) return Fail(error, where + "no state '" + to + "'");
    // An absent key leaves exitTime unset, which is not the same as 0: an explicit 0 satisfies the
    // check for an exit time below. Values above 1 are accepted, so 2.5 means two and a half
    // passes of the clip.
    if (t.contains("exitTime")) {
        float exit = 0;
        // A wrong type and a negative number end in the same message, since Fail overwrites the
        // one ReadNumber left.
        if (!ReadNumber(t, "exitTime", &exit, error) || exit < 0)
            return Fail(error, where + "exitTime must be >= 0");
        tr.exitTime = exit;
    }
    if (!ReadBool(t, "canTransitionToSelf", &tr.canTransitionToSelf, error, false)) return false;
    if (const auto conds = t.find("conditions"); conds != t.end()) {
        if (!conds->is_array()) return Fail(error, where + "conditions must be an array");
        for (const Json& k : *conds) {
            std::string param;
            if (!k.is_object() || !ReadString(k, "parameter", &param, error))
                return Fail(error, where + "a condition names its parameter");
            AnimatorCondition cond;
            cond.parameter = c.FindParameter(param);
            if (cond.parameter < 0) return Fail(error, where + "no parameter '" + param + "'");
            // A bool condition must say which value it wants, with no default. A trigger can only
            // be tested for being set, so cond.value keeps its initial true and an explicit value
            // is refused.
            if (c.parameters[cond.parameter].type == AnimParamType::Bool) {
                if (!ReadBool(k, "value", &cond.value, error))
                    return Fail(error, where + "bool '" + param + "' needs a value");
            } else if (k.contains("value")) {
                return Fail(error, where + "trigger '" + param + "' takes no value");
            }
            tr.conditions.push_back(cond);
        }
    }
    // Without either it would fire on every update and the state could never be seen.
    if (!tr.exitTime && tr.conditions.empty()) return Fail(error, where + "needs an exitTime or conditions");
    // Appending keeps file order within each list, so moving a transition in the file can change
    // which one wins.
    if (tr.from == AnimatorTransition::kAnyState)
        c.anyStateTransitions.push_back(std::move(tr));
    else
        c.stateTransitions[tr.from].push_back(std::move(tr));
    return true;
}

// An empty optional means the file could not be opened. An empty file still gives an empty string,
// which the parser then rejects with a logged error.
std::optional<std::string> ReadAssetText(const std::string& path) {
    std::ifstream in(Resources::AssetPath(path + ".json"), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A search starting at position 0 can only match there, so this is a prefix test. The length check
// refuses a bare "anim/", which is five characters with no name after them.
bool IsAnimPath(const std::string& path) {
    return path.rfind("anim/", 0) == 0 && path.size() > 5;
}

// The body of both loaders. A path outside anim/ gives null without a log line, while a file that
// opens but does not parse is logged here with the reason `parse` wrote.
template <class T, class Parse>
std::shared_ptr<T> LoadAnimAsset(const std::string& path, Parse parse) {
    if (!IsAnimPath(path)) return nullptr;
    // A missing file is simply no asset; the caller decides whether that deserves a line.
    const auto text = ReadAssetText(path);
    if (!text) return nullptr;
    std::string error;
    auto asset = parse(*text, &error);
    if (!asset) Log::Error("ANIM: cannot read '" + path + "': " + error);
    return asset;
}

// A registered path survives UnloadAll but not Resources::Clear, which also drops the loaders;
// its absence tells that the loaders have to be added (again).
struct LoadersInstalled {};
constexpr const char* kInstalledMarker = "anim/.loaders";

}  // namespace

// The returned index is what transitions and defaultState store, so states must not be reordered
// or removed once those are set.
int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string name,
                                                                 const ClipSource& clips,
                                                                 std::string* error) {
    // Callers may pass a null `error`. The helpers write through the pointer unchecked, so a local
    // string takes its place.
    std::string scratch;
    if (!error) error = &scratch;
    const std::optional<Json> parsed = ParseAnimationFile(text, "controller", error);
    if (!parsed) return nullptr;
    const Json& doc = *parsed;
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    if (!ReadParameters(doc, *c, error) || !ReadStates(doc, *c, clips, error)) return nullptr;

    std::string defaultName;
    // Without "defaultState" the first state in the file is used: for idle and run, that gives
    // index 0.
    if (!ReadString(doc, "defaultState", &defaultName, error, c->states.front().name)) return nullptr;
    c->defaultState = c->FindState(defaultName);
    if (c->defaultState < 0) {
        *error = "no default state '" + defaultName + "'";
        return nullptr;
    }
    if (const auto trs = doc.find("transitions"); trs != doc.end()) {
        if (!trs->is_array()) {
            *error = "transitions must be an array";
            return nullptr;
        }
        for (const Json& t : *trs)
            if (!ReadTransition(t, *c, error)) return nullptr;
    }
    return c;
}

void InstallAnimationLoaders() {
    // Without this check a repeated call would add both loaders a second time.
    if (Resources::Load<LoadersInstalled>(kInstalledMarker)) return;
    Resources::Register<LoadersInstalled>(kInstalledMarker,
                                          [] { return std::make_shared<LoadersInstalled>(); });
    Resources::AddLoader<AnimationClip>([](const std::string& path) {
        // The inner lambda borrows `path` by reference, which holds because LoadAnimAsset calls it
        // before returning and does not keep it.
        return LoadAnimAsset<AnimationClip>(path, [&](const std::string& text, std::string* error) {
            return AnimationClip::FromJson(text, path, error);
        });
    });
    Resources::AddLoader<AnimatorController>([](const std::string& path) {
        return LoadAnimAsset<AnimatorController>(path, [&](const std::string& text, std::string* error) {
            return AnimatorController::FromJson(
                text, path,
                [](const std::string& clipPath) -> std::shared_ptr<const AnimationClip> {
                    return Resources::Load<AnimationClip>(clipPath);
                },
                error);
        });
    });
}

}  // namespace engine
