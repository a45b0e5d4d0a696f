// The game's clock follows the real one through calm stretches (frames at the calm rate, as on
// the loading screen), and a stall does not become one huge step.
#include <gtest/gtest.h>

#include "engine/platform/host.h"

namespace engine {
namespace {

TEST(FrameStep, CalmAndBusyFramesKeepTheirTimeAndAStallIsCut) {
    struct Case {
        double elapsed, step;
    };
    const Case cases[] = {
        {1.0 / 60, 1.0 / 60},                            // a busy frame
        {1.0 / Host::kCalmRate, 1.0 / Host::kCalmRate},  // a calm frame (the loading screen's)
        {1.3 / Host::kCalmRate, 1.3 / Host::kCalmRate},  // a calm frame a little late
        {5.0, Host::kMaxFrameStep},                      // a dragged window
        {-0.01, 0.0},                                    // a clock that went back
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Host::FrameStep(c.elapsed), c.step) << c.elapsed;
}

}  // namespace
}  // namespace engine
