#pragma once
// HairRibbon: how a strand is drawn. The strand itself stays a straight segment from root to
// tip (its transform, bounds and record are what the tools work on); this draws its art as a
// ribbon along a curve that leaves the root at the strand's angle and eases towards hanging
// under its own weight, with the tip trailing a little behind when the strand turns and
// settling after. Once settled it is exactly the rest shape and costs nothing more to draw.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

namespace tresselle {

// The centre line of a strand drawn as a ribbon: `count` + 1 points from the root. The first
// segment leaves at `angle` (degrees about the depth axis, 0 up, 180 straight down); further
// along, the direction turns by `droop` degrees times the weight carried there (nothing at the
// root, all of it at the tip) and by `lag` degrees of follow-through that grows towards the tip.
// Every segment is length / count long, so the line is exactly as long as the strand. The
// weight carried at a share s of the length is s to the power kDroopCurve.
inline constexpr float kDroopCurve = 1.3f;
void RibbonLine(engine::Vec2 root, float angle, float length, float droop, float lag, int count,
                std::vector<engine::Vec2>& out);

// How far towards hanging (in degrees, signed) a strand at `angle` turns at its tip: a fraction
// of the way down that grows with the strand's length. A strand standing straight up falls to
// `side` (+1 over its left, -1 over its right).
float RibbonDroop(float angle, float length, int side);

// A strand's own shade: a slight darkening, the same every time for the same strand, so that
// neighbours of one colour can be told apart.
float StrandShade(int hairId);

class HairRibbon : public engine::Component {
public:
    static constexpr int kSegments = 8;
    // Follow-through: the share of a turn that the tip lags behind, and the spring that brings
    // it back (per second, and its damping ratio).
    static constexpr float kTrail = 0.55f;
    static constexpr float kMaxLag = 45.0f;
    static constexpr float kSpringHz = 2.4f;
    static constexpr float kDamping = 0.32f;

    engine::SpriteRenderer* thisRenderer = nullptr;
    // Which way a strand standing straight up falls: +1 over its left, -1 over its right.
    int side = 1;

    // The follow-through now, degrees at the tip, and its speed.
    float lag() const { return lag_; }
    float lagSpeed() const { return lagSpeed_; }
    // Whether the ribbon is at rest: no follow-through left and the droop where it belongs.
    bool settled() const { return lag_ == 0.0f && lagSpeed_ == 0.0f && droop_ == droopTarget_; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    // Follows the strand's angle, then lays out the line if anything it depends on changed.
    void Follow(float dt);

    bool started_ = false;
    float prevAngle_ = 0.0f;
    float lag_ = 0.0f, lagSpeed_ = 0.0f;
    float droop_ = 0.0f, droopTarget_ = 0.0f;
    // What the line was last laid out from.
    engine::Vec2 lastRoot_{0.0f, 0.0f}, lastYAxis_{0.0f, 0.0f};
    float lastAngle_ = 0.0f, lastLength_ = -1.0f, lastDroop_ = 0.0f, lastLag_ = 0.0f;
};

}  // namespace tresselle
