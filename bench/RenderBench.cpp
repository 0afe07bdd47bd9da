// CPU cost of a renderer frame with 1,000 parts (the stress structure's size), a camera, a sun and
// shadows:
// - BM_BuildFrameOfParts: building the frame (transforms, batches by mesh, transparent sort, the
//   instance data), no GL; runs headless too.
// - BM_RenderFrameOfParts: building and submitting it to an off-screen GL context. The GPU's work
//   is waited for outside the timed region; on Mesa's llvmpipe the driver also shades vertices on
//   the calling thread inside the draw calls, which a phone's GPU does not, so this figure is an
//   upper bound.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

using namespace Engine;

void BuildStressScene(World& world, int parts) {
    world.CreateScene("RenderBench");
    SceneObject& ground = world.CreateObject("Ground");
    ground.GetTransform().SetLocalScale({30, 0.2f, 30});
    ground.AddComponent<MeshRenderer>().SetCastShadows(false);
    // A tower of parts ten by ten per floor, in a few colours, some of them see-through.
    const glm::vec4 colours[] = {
        {0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.4f, 1}};
    for (int i = 0; i < parts; ++i) {
        SceneObject& part = world.CreateObject("Part");
        part.GetTransform().SetPosition(
            {(i % 10) * 0.6f - 3.0f, 0.3f + (i / 100) * 0.6f, ((i / 10) % 10) * 0.6f - 3.0f});
        part.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        auto& renderer = part.AddComponent<MeshRenderer>();
        renderer.SetKind(i % 7 == 0 ? MeshKind::Cylinder : MeshKind::Box);
        glm::vec4 colour = colours[i % 4];
        if (i % 50 == 0)
            colour.w = 0.5f;
        renderer.SetColor(colour);
    }
    SceneObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 150, 0});
    sun.AddComponent<DirectionalLight>();
    SceneObject& camera = world.CreateObject("Camera");
    camera.SetTag(Camera::MainCameraTag);
    camera.GetTransform().SetPosition({0, 9, -14});
    camera.GetTransform().LookAt({0, 3, 0});
    camera.AddComponent<Camera>();
}

void BM_RenderFrameOfBoxes(benchmark::State& state) {
    SdlPlatformOptions options;
    options.offscreen = true;
    std::string error;
    auto platform = SdlPlatform::Create(options, error);
    if (!platform) {
        state.SkipWithError(("no off-screen GL context: " + error).c_str());
        return;
    }
    Application app(std::move(platform));
    BuildStressScene(app.GetWorld(), static_cast<int>(state.range(0)));
    Renderer& renderer = Renderer::Get();
    renderer.Render();  // sets GL up and uploads the meshes
    glFinish();
    for (auto _ : state) {
        renderer.Invalidate();  // a full frame each time: an unchanged scene would reuse its picture
        renderer.Render();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = renderer.LastStats().drawCalls;
    state.counters["objects"] = renderer.LastStats().opaqueObjects + renderer.LastStats().transparentObjects;
}
BENCHMARK(BM_RenderFrameOfBoxes)->Name("BM_RenderFrameOfParts")->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BuildFrameOfParts(benchmark::State& state) {
    Application app(std::make_unique<HeadlessPlatform>(540, 960));
    BuildStressScene(app.GetWorld(), static_cast<int>(state.range(0)));
    Renderer& renderer = Renderer::Get();
    const Camera* camera = Camera::Main();
    for (auto _ : state)
        renderer.BuildFrame(*camera);
    state.counters["objects"] = renderer.LastStats().opaqueObjects + renderer.LastStats().transparentObjects;
}
BENCHMARK(BM_BuildFrameOfParts)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
