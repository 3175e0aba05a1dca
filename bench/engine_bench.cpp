// The engine's per-frame cost and scene load cost at the size of a level scene.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/Engine.h"

namespace {

// A little per-tick work, as a game component does: read and move its object.
class Worker : public cbx::Component {
  public:
    void update() override {
        phase += 0.01f;
        object().localPosition.y = std::sin(phase) * 0.1f;
    }
    void fixedUpdate() override {
        cbx::Vec3 p = object().localPosition;
        object().localPosition = cbx::moveTowards(p, target, 0.05f);
        if (cbx::arrived(object().localPosition, target))
            target = -target;
    }
    float phase = 0.0f;
    cbx::Vec3 target{1.0f, 0.0f, 1.0f};
};

constexpr int kObjects = 300;
constexpr int kWithComponent = 200;

void buildScene(cbx::Engine& engine) {
    cbx::ObjectRef parent;
    for (int i = 0; i < kObjects; ++i) {
        // Groups of ten under a parent, as cells and containers hold their parts.
        bool root = i % 10 == 0;
        cbx::Object& object =
            engine.createObject("object" + std::to_string(i), root ? cbx::ObjectRef{} : parent);
        object.tag = i % 3 == 0 ? "container" : "Untagged";
        object.localPosition = cbx::Vec3(float(i % 20), 0.0f, float(i / 20));
        if (root)
            parent = object.ref();
        if (i % 3 != 2)
            object.add<Worker>(); // 200 of the 300
    }
}

cbx::Engine& benchEngine() {
    static cbx::Engine engine;
    static bool registered = false;
    if (!registered) {
        engine.registerScene("bench", buildScene);
        registered = true;
    }
    return engine;
}

void BM_Frame(benchmark::State& state) {
    cbx::Engine& engine = benchEngine();
    engine.loadSceneNow("bench");
    for (auto _ : state)
        engine.frame(1.0 / 60.0);
    state.counters["objects"] = double(engine.objects().size());
    engine.unloadScene();
}
BENCHMARK(BM_Frame);

void BM_LoadAndUnloadScene(benchmark::State& state) {
    cbx::Engine& engine = benchEngine();
    for (auto _ : state) {
        engine.loadSceneNow("bench");
        engine.unloadScene();
    }
}
BENCHMARK(BM_LoadAndUnloadScene);

} // namespace

static_assert(kWithComponent == kObjects - kObjects / 3, "two of every three objects work");
