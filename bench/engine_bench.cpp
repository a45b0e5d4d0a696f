// What the engine costs per frame before the game adds anything: an empty frame, and a frame
// with 2,000 components that each do a little work in Update.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "support/harness.h"

namespace {
using namespace engine;

class Spinner : public Component {
protected:
    void Update() override { transform().SetLocalEulerAngles({0, 0, transform().localEulerAngles().z + 1.0f}); }
};

void BM_EmptyFrame(benchmark::State& state) {
    testing::SceneHarness h;
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithComponents(benchmark::State& state) {
    testing::SceneHarness h;
    const int count = static_cast<int>(state.range(0));
    SceneObject* root = World::Get().Create("root");
    for (int i = 0; i < count; ++i) World::Get().Create("c", &root->transform())->AddComponent<Spinner>();
    h.Step();
    for (auto _ : state) h.Step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(2000);

}  // namespace
