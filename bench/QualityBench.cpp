// Whole-frame cost at each graphics quality level: a 540 x 960 off-screen window, a ground, 200
// parts, a sun and a camera, drawn and waited for (glFinish inside the timed region, so the GPU's
// share counts). On Mesa's llvmpipe the "GPU" is the CPU, so the figures compare the levels with
// one another rather than predict a phone.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace {

using namespace Engine;

void BM_DrawFrameAtQuality(benchmark::State& state) {
    SdlPlatformOptions options;
    options.offscreen = true;
    options.width = 540;
    options.height = 960;
    std::string error;
    auto platform = SdlPlatform::Create(options, error);
    if (!platform) {
        state.SkipWithError(("no off-screen GL context: " + error).c_str());
        return;
    }
    Application app(std::move(platform));
    World& world = app.GetWorld();
    world.CreateScene("QualityBench");
    SceneObject& ground = world.CreateObject("Ground");
    ground.GetTransform().SetLocalScale({30, 0.2f, 30});
    ground.AddComponent<MeshRenderer>().SetCastShadows(false);
    for (int i = 0; i < 200; ++i) {
        SceneObject& part = world.CreateObject("Part");
        part.GetTransform().SetPosition(
            {(i % 5) * 0.8f - 1.6f, 0.3f + (i / 25) * 0.6f, ((i / 5) % 5) * 0.8f - 1.6f});
        part.GetTransform().SetLocalScale({0.6f, 0.5f, 0.6f});
        auto& renderer = part.AddComponent<MeshRenderer>();
        renderer.SetKind(i % 3 == 0 ? MeshKind::Cylinder : MeshKind::Box);
        renderer.SetColor({0.9f, 0.55f + 0.1f * static_cast<float>(i % 3), 0.3f, 1});
    }
    SceneObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 150, 0});
    sun.AddComponent<DirectionalLight>();
    SceneObject& camera = world.CreateObject("Camera");
    camera.SetTag(Camera::MainCameraTag);
    camera.GetTransform().SetPosition({0, 7, -10});
    camera.GetTransform().LookAt({0, 2.5f, 0});
    camera.AddComponent<Camera>();

    QualitySettings::Force(static_cast<std::int32_t>(state.range(0)));
    Renderer& renderer = Renderer::Get();
    renderer.Render();  // sets GL up, uploads the meshes and makes the level's targets
    glFinish();
    for (auto _ : state) {
        renderer.Invalidate();  // a full frame each time: an unchanged scene would reuse its picture
        renderer.Render();
        glFinish();
    }
    QualitySettings::Reset();
}
BENCHMARK(BM_DrawFrameAtQuality)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
