#pragma once
// AdFreeScreen: a marker for screens that no advertisement may ever cover (the grown-ups' gate).
// While any enabled marker sits on an active object, the ad manager shows no interstitial and
// the network draws nothing, not even the banner.
//
// SceneCurtain: the marker of the scene-change curtain. No interstitial opens while it is up (it
// would open under the curtain, its close button hidden, as the child arrives): one asked for
// then waits until the curtain is gone and opens on the screen that asked, if it still shows.
#include "engine/core/component.h"

namespace tresselle {

class AdFreeScreen : public engine::Component {
public:
    // How many markers are active and enabled now.
    static int openCount() { return openCount_; }
    static bool anyOpen() { return openCount_ > 0; }

protected:
    void OnEnable() override { ++openCount_; }
    void OnDisable() override { --openCount_; }

private:
    static inline int openCount_ = 0;
};

class SceneCurtain : public engine::Component {
public:
    static bool up() { return upCount_ > 0; }

protected:
    void OnEnable() override { ++upCount_; }
    void OnDisable() override { --upCount_; }

private:
    static inline int upCount_ = 0;
};

}  // namespace tresselle
