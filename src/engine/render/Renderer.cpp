#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlProgram.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextCache.h"
#include "engine/render/UiPainter.h"

namespace Engine {
namespace {

// Empty means no override. Build reads the path through FontPath when it creates the text cache,
// so it has to be set before the first drawn frame to count there.
std::filesystem::path g_fontPath;

// What the scene shader reads per object.
struct Instance {
    // Fills four vertex attributes, 2 to 5, one per column, because an attribute holds at most
    // four floats. Colour follows at 6 and specular at 7; BindInstances describes this layout to
    // OpenGL and must change with it.
    glm::mat4 model;
    glm::vec4 color;
    float specular;
};

// Approximates the sRGB curve with a plain power, so 0.5 becomes about 0.218. Negative channels
// are raised to 0 first, since a negative base has no defined fractional power; alpha is dropped.
glm::vec3 ToLinear(const glm::vec4& color) {
    return glm::pow(glm::max(glm::vec3(color), glm::vec3(0.0f)), glm::vec3(2.2f));
}

// Opaque objects of one mesh, split by whether they cast shadows.
struct Batch {
    // Serves as a key as well as a pointer. Batches outlive the frame, so one with no instances
    // may name a mesh that has been freed; the passes skip empty batches before they use it.
    const Mesh* mesh = nullptr;
    bool castShadows = false;
    std::vector<Instance> instances;
    std::size_t first = 0;  // index of the first instance in the uploaded buffer
};

// Carries its own copy of the instance, so after sorting the items can be copied straight into the
// upload in drawing order. The mesh pointer stays valid because Frame::meshes holds the mesh for
// the frame.
struct TransparentItem {
    // Signed: larger is farther along the view direction, negative is behind the camera.
    float depth;
    std::uint32_t order;  // gather order, which breaks depth ties so the sort needs no buffer
    const Mesh* mesh;
    Instance instance;
};

// One draw of the 3D scene as a kept picture remembers it: the mesh (and the edit it was drawn at)
// and the instances of the frame's upload it drew.
struct DrawKey {
    const Mesh* mesh = nullptr;
    std::uint64_t revision = 0;
    std::size_t first = 0, count = 0;
    bool casts = false;                          // a caster's shadow falls on the picture
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // the mesh's at that revision
    bool operator==(const DrawKey&) const = default;
    // The same draw of possibly other vertices or instances.
    bool SameSlot(const DrawKey& other) const {
        return mesh == other.mesh && first == other.first && count == other.count && casts == other.casts;
    }
};

// Bit for bit: a kept picture is reused only for exactly the same input.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void AppendFloats(std::vector<float>& out, const float* values, std::size_t count) {
    out.insert(out.end(), values, values + count);
}

// Particles reflect little of the sun.
constexpr float InstanceSpecular = 0.1f;

// Distance along the view axis for the back-to-front sort; a NaN (a broken transform) would
// break the sort's ordering, so it counts as at the camera.
float SortDepth(const glm::mat4& model, const glm::vec3& cameraPosition, const glm::vec3& cameraForward) {
    // Only the offset along the view direction counts. With the camera at the origin looking down
    // +z, objects at (0, 0, 10) and (5, 0, 10) both get depth 10, though the second is farther
    // away in a straight line.
    const float depth = glm::dot(glm::vec3(model[3]) - cameraPosition, cameraForward);
    return std::isnan(depth) ? 0.0f : depth;
}

}  // namespace

// Pixels of the scene target from (x0, y0) up to, not including, (x1, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t Area() const { return Empty() ? 0 : static_cast<std::int64_t>(x1 - x0) * (y1 - y0); }
    void Add(const PixelBox& other) {
        if (other.Empty())
            return;
        if (Empty()) {
            *this = other;
            return;
        }
        x0 = std::min(x0, other.x0);
        y0 = std::min(y0, other.y0);
        x1 = std::max(x1, other.x1);
        y1 = std::max(y1, other.y1);
    }
};

// Pixels a rasteriser may touch around a projected box: its rounding plus a pixel of float error.
static constexpr int FootprintMargin = 2;

// The pixels of a `width` × `height` target that a mesh with these bounds, drawn with `model`,
// can touch: none when the box lies wholly behind the camera or beside the view, all of them when
// it reaches from in front of the camera to behind it; false for a broken transform.
static bool Footprint(const glm::mat4& viewProjection, const glm::mat4& model, glm::vec3 boundsMin,
                      glm::vec3 boundsMax, int width, int height, PixelBox& box) {
    const glm::mat4 toClip = viewProjection * model;
    glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    int behind = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point((corner & 1) ? boundsMax.x : boundsMin.x,
                              (corner & 2) ? boundsMax.y : boundsMin.y,
                              (corner & 4) ? boundsMax.z : boundsMin.z);
        const glm::vec4 clip = toClip * glm::vec4(point, 1.0f);
        if (std::isnan(clip.x) || std::isnan(clip.y) || std::isnan(clip.w))
            return false;
        if (!(clip.w > 1e-4f)) {
            ++behind;
            continue;
        }
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        low = glm::min(low, ndc);
        high = glm::max(high, ndc);
    }
    box = PixelBox{};
    if (behind == 8 || high.x < -1.0f || high.y < -1.0f || low.x > 1.0f || low.y > 1.0f) {
        // Every point of the box is clipped away (the near plane lies in front of the camera).
        if (behind == 8 || behind == 0)
            return true;
    }
    if (behind > 0) {
        box = PixelBox{0, 0, width, height};
        return true;
    }
    const auto pixel = [](float ndc, int size) {
        return std::clamp((ndc * 0.5f + 0.5f) * static_cast<float>(size), -1.0f,
                          static_cast<float>(size) + 1.0f);
    };
    box.x0 = std::max(0, static_cast<int>(std::floor(pixel(low.x, width))) - FootprintMargin);
    box.y0 = std::max(0, static_cast<int>(std::floor(pixel(low.y, height))) - FootprintMargin);
    box.x1 = std::min(width, static_cast<int>(std::ceil(pixel(high.x, width))) + FootprintMargin);
    box.y1 = std::min(height, static_cast<int>(std::ceil(pixel(high.y, height))) + FootprintMargin);
    return true;
}

// Changed boxes nearer than this many pixels of waste are drawn as one: each box costs a pass of
// every draw call and its vertices.
static constexpr std::int64_t BoxMergeSlack = 4096;
// At most this many boxes a frame; more are merged where that wastes the fewest pixels.
static constexpr std::size_t MaxChangedBoxes = 4;

// Adds `box` to `boxes`, merged with those it lies over or close to.
static void AddChangedBox(std::vector<PixelBox>& boxes, PixelBox box) {
    if (box.Empty())
        return;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            PixelBox joined = boxes[i];
            joined.Add(box);
            if (joined.Area() <= boxes[i].Area() + box.Area() + BoxMergeSlack) {
                box = joined;
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    boxes.push_back(box);
    while (boxes.size() > MaxChangedBoxes) {
        std::size_t bestA = 0, bestB = 1;
        std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                PixelBox joined = boxes[a];
                joined.Add(boxes[b]);
                const std::int64_t waste = joined.Area() - boxes[a].Area() - boxes[b].Area();
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        boxes[bestA].Add(boxes[bestB]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

const char* RenderPassName(RenderPass pass) {
    switch (pass) {
        case RenderPass::Shadow:
            return "shadow";
        case RenderPass::Sky:
            return "sky";
        case RenderPass::Opaque:
            return "opaque";
        case RenderPass::Transparent:
            return "transparent";
        case RenderPass::Resolve:
            return "resolve";
        case RenderPass::Present:
            return "present";
        case RenderPass::Ui:
            return "ui";
    }
    return "?";
}

// Everything that decides the picture of the 3D scene: a frame whose key equals the kept
// picture's draws the same pixels, so the picture is used again.
struct Renderer::SceneKey {
    std::vector<float> view;  // camera, sky, light, fog, quality and target, as floats
    std::vector<Instance> instances;
    std::vector<DrawKey> draws;
    // Held so that a mesh's address is not reused by another while a key names it.
    std::vector<std::shared_ptr<const Mesh>> meshes;

    bool operator==(const SceneKey& other) const {
        return SameBytes(view, other.view) && SameBytes(instances, other.instances) && draws == other.draws;
    }
};

// What the shadow map was rendered from: the light's matrix, the map's size and the casters'
// meshes and world matrices (their colours cast no different shadow).
struct Renderer::ShadowKey {
    glm::mat4 lightViewProjection{1.0f};
    int size = 0;
    std::vector<glm::mat4> instances;
    std::vector<DrawKey> draws;
    std::vector<std::shared_ptr<const Mesh>> meshes;

    bool operator==(const ShadowKey& other) const {
        return std::memcmp(&lightViewProjection, &other.lightViewProjection, sizeof(glm::mat4)) == 0 &&
               size == other.size && SameBytes(instances, other.instances) && draws == other.draws;
    }
};

// Adds the clock time of one pass to its figures when it goes out of scope (after waiting for the
// GPU when the renderer is asked to).
class Renderer::PassTimer {
public:
    PassTimer(Renderer& renderer, RenderPass pass)
        : _renderer(renderer), _pass(pass), _start(std::chrono::steady_clock::now()) {}
    ~PassTimer() {
        if (_renderer._finishPasses)
            glFinish();
        _renderer._stats.Pass(_pass).cpuMilliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count();
    }
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    Renderer& _renderer;
    RenderPass _pass;
    std::chrono::steady_clock::time_point _start;
};

// What one frame draws, built on the CPU before any GL call. Kept between frames so a steady
// frame allocates nothing.
struct Renderer::Frame {
    std::vector<Batch> batches;
    std::vector<TransparentItem> transparent;
    std::vector<Instance> upload;
    // Index in `upload` where the see-through instances begin, after those of every opaque batch.
    std::size_t transparentFirst = 0;
    // These are shared references, so they also keep each mesh alive until BuildFrame clears the
    // list for the next frame.
    std::vector<std::shared_ptr<const Mesh>> meshes;  // every mesh drawn, once each
    // World-space box around the nearby shadow casters. It means something only when `anyCaster`
    // is true; otherwise it keeps the inverted limits BuildFrame starts from.
    glm::vec3 casterMin{0.0f}, casterMax{0.0f};
    bool anyCaster = false;

    // Linear search, cheap while a frame draws few distinct meshes. BuildFrame calls it once per
    // batch rather than once per opaque object to keep it so.
    void UseMesh(const std::shared_ptr<const Mesh>& mesh) {
        for (const auto& known : meshes) {
            if (known == mesh)
                return;
        }
        meshes.push_back(mesh);
    }
};

struct Renderer::Gl {
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        std::shared_ptr<const Mesh> hold;  // keeps the address from being reused while cached
        std::uint64_t revision = 0;        // the mesh's Revision() the vertex buffer holds
        GLsizeiptr vertexBytes = 0;
    };

    // Set first in Build, as the shader programs and the UI painter need it to build. DrawFrame
    // also checks it before touching GL_MULTISAMPLE, a switch OpenGL ES lacks.
    bool gles = false;
    GlProgram scene, shadow, sky, present;
    UiPainter ui;
    std::unique_ptr<TextCache> text;
    // Has no attributes enabled. A core profile refuses to draw without a bound vertex array, so
    // the sky and `present` triangles, which read no vertex buffer, bind this one.
    GLuint skyVao = 0;
    GLuint instanceBuffer = 0;
    // In bytes, not instances; UploadPass grows it and never shrinks it.
    std::size_t instanceCapacity = 0;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    // Side of the current shadow map in texels, 0 until the first frame that draws shadows.
    int shadowSize = 0;
    // The scene at a lower resolution (quality levels below 1:1), scaled up by `present`; at full
    // size it receives the resolved multisampled scene instead.
    GLuint sceneFramebuffer = 0, sceneColor = 0, sceneDepth = 0;
    // Recorded only once the target has proved complete, so a matching size means it is ready to
    // use.
    int sceneWidth = 0, sceneHeight = 0;
    // Stays set once the driver has refused the target: later frames draw straight into the window
    // instead of retrying and warning each time. It rules out multisampling too, which needs this
    // target to resolve into.
    bool sceneFailed = false;
    // The multisampled scene at the window's size. The window itself has one sample per pixel (the
    // UI smooths its own edges): a software rasterizer spends tens of megabytes on a multisampled
    // window and on drawing into it, against a few for this target.
    GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
    int msaaWidth = 0, msaaHeight = 0;
    // Stays set like `sceneFailed`, but rules out only the multisampled path; scaled-down levels
    // can still use the scene target.
    bool msaaFailed = false;
    GLint presentScene = -1;
    // Keyed by address. That works because each entry's `hold` keeps its mesh alive, so no new
    // mesh can turn up at a cached address.
    std::unordered_map<const Mesh*, GpuMesh> meshes;

    struct {
        GLint viewProjection, lightViewProjection, lightDirection, lightColor, ambientSky, ambientGround,
            shadowStrength, shadowsOn, shadowTexel, shadowFilter, shadowMap, cameraPosition, fogColor,
            fogRange;
    } sceneUniforms{};
    // OpenGL ignores writes to location -1, so a location not looked up yet is harmless.
    GLint shadowLightViewProjection = -1;
    GLint skyInverseViewProjection = -1, skyCameraPosition = -1, skyTop = -1, skyHorizon = -1;

    // Also runs when Build fails part way, with many names still 0. Those are skipped, or ignored
    // by OpenGL, which treats 0 as no object.
    ~Gl() {
        for (auto& [mesh, gpu] : meshes) {
            glDeleteVertexArrays(1, &gpu.vao);
            glDeleteBuffers(1, &gpu.vertices);
            glDeleteBuffers(1, &gpu.indices);
        }
        if (instanceBuffer)
            glDeleteBuffers(1, &instanceBuffer);
        if (skyVao)
            glDeleteVertexArrays(1, &skyVao);
        if (shadowTexture)
            glDeleteTextures(1, &shadowTexture);
        if (shadowFramebuffer)
            glDeleteFramebuffers(1, &shadowFramebuffer);
        if (sceneColor)
            glDeleteTextures(1, &sceneColor);
        if (sceneDepth)
            glDeleteRenderbuffers(1, &sceneDepth);
        if (sceneFramebuffer)
            glDeleteFramebuffers(1, &sceneFramebuffer);
        if (msaaColor)
            glDeleteRenderbuffers(1, &msaaColor);
        if (msaaDepth)
            glDeleteRenderbuffers(1, &msaaDepth);
        if (msaaFramebuffer)
            glDeleteFramebuffers(1, &msaaFramebuffer);
    }

    // Sizes the multisampled scene target (`samples` per pixel, as many as the driver allows);
    // false when the driver refuses it.
    bool EnsureMultisampleTarget(int width, int height, int samples) {
        // Only the size is compared, so a target keeps the sample count it was made with until the
        // window is resized.
        if (msaaFramebuffer && msaaWidth == width && msaaHeight == height)
            return true;
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // The request is cut to the driver's limit: asking for 4 where 2 is the most gives 2.
        // Fewer than 2 is no multisampling at all and counts as a failure.
        samples = std::min(samples, static_cast<int>(most));
        if (samples < 2) {
            msaaFailed = true;
            return false;
        }
        if (!msaaFramebuffer)
            glGenFramebuffers(1, &msaaFramebuffer);
        if (!msaaColor)
            glGenRenderbuffers(1, &msaaColor);
        if (!msaaDepth)
            glGenRenderbuffers(1, &msaaDepth);
        // A resize gives the same renderbuffers new storage. The names stay the same, but
        // completeness has to be checked again below.
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        // RGBA8 matches the scene texture this is resolved into; OpenGL ES resolves multisampled
        // colour only between identical formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        // Needs the same sample count as the colour buffer, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        const GLenum color = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &color);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The window is bound again whether or not the check passed; BeginSceneTarget binds the
        // chosen target afterwards.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            msaaFailed = true;
            Log::Warning(
                "Renderer: the multisampled scene target is incomplete; drawing without multisampling");
            return false;
        }
        msaaWidth = width;
        msaaHeight = height;
        return true;
    }

    // Sizes the off-screen scene target; false when the driver refuses it.
    bool EnsureSceneTarget(int width, int height) {
        if (sceneFramebuffer && sceneWidth == width && sceneHeight == height)
            return true;
        if (!sceneFramebuffer)
            glGenFramebuffers(1, &sceneFramebuffer);
        if (!sceneColor)
            glGenTextures(1, &sceneColor);
        if (!sceneDepth)
            glGenRenderbuffers(1, &sceneDepth);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        // Null data only reserves storage; the frame's clear gives it its first contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, which this texture lacks, and it would
        // then not sample properly. Linear filtering also smooths the picture when a
        // low-resolution scene is stretched to the window.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Without clamping, filtering at the border would mix in pixels from the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        // A renderbuffer is enough for depth, because no pass samples it.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const GLenum color = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &color);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            sceneFailed = true;
            Log::Warning(
                "Renderer: the off-screen scene target is incomplete; drawing straight into the window");
            return false;
        }
        sceneWidth = width;
        sceneHeight = height;
        return true;
    }

    // Stops at the first part that fails, with `error` for the caller to report. On false the
    // object is not usable, so Render throws it away.
    bool Build(std::string& error) {
        // Asks the current context which API it speaks, so the context must exist before this
        // runs.
        gles = !epoxy_is_desktop_gl();
        if (!scene.Build("scene", Shaders::SceneVertex, Shaders::SceneFragment, gles, error))
            return false;
        if (!shadow.Build("shadow", Shaders::ShadowVertex, Shaders::ShadowFragment, gles, error))
            return false;
        if (!sky.Build("sky", Shaders::SkyVertex, Shaders::SkyFragment, gles, error))
            return false;
        // Shares the sky's vertex shader, since both passes draw one screen-covering triangle from
        // three vertices without a buffer.
        if (!present.Build("present", Shaders::SkyVertex, Shaders::PresentFragment, gles, error))
            return false;
        if (!ui.Build(gles, error))
            return false;
        // Locations are fixed once a program is linked, so they are looked up by name once here
        // and not every frame.
        auto& u = sceneUniforms;
        u.viewProjection = scene.Uniform("uViewProjection");
        u.lightViewProjection = scene.Uniform("uLightViewProjection");
        u.lightDirection = scene.Uniform("uLightDirection");
        u.lightColor = scene.Uniform("uLightColor");
        u.ambientSky = scene.Uniform("uAmbientSky");
        u.ambientGround = scene.Uniform("uAmbientGround");
        u.shadowStrength = scene.Uniform("uShadowStrength");
        u.shadowsOn = scene.Uniform("uShadowsOn");
        u.shadowTexel = scene.Uniform("uShadowTexel");
        u.shadowFilter = scene.Uniform("uShadowFilter");
        u.shadowMap = scene.Uniform("uShadowMap");
        u.cameraPosition = scene.Uniform("uCameraPosition");
        u.fogColor = scene.Uniform("uFogColor");
        u.fogRange = scene.Uniform("uFogRange");
        shadowLightViewProjection = shadow.Uniform("uLightViewProjection");
        skyInverseViewProjection = sky.Uniform("uInverseViewProjection");
        skyCameraPosition = sky.Uniform("uCameraPosition");
        skyTop = sky.Uniform("uTop");
        skyHorizon = sky.Uniform("uHorizon");
        presentScene = present.Uniform("uScene");
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &instanceBuffer);
        text = std::make_unique<TextCache>(Renderer::FontPath());
        return true;
    }

    // Makes the depth texture ShadowPass draws into and the scene shader compares against. A
    // quality change replaces the texture but keeps the framebuffer, which is attached to the new
    // one.
    void EnsureShadowMap(int size) {
        if (shadowSize == size && shadowTexture)
            return;
        if (shadowTexture)
            glDeleteTextures(1, &shadowTexture);
        if (!shadowFramebuffer)
            glGenFramebuffers(1, &shadowFramebuffer);
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // With comparison switched on below, linear filtering blends the results of neighbouring
        // comparisons, which softens the edge by about a texel at no extra taps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling now returns a comparison instead of a depth: 1 (lit) where the reference is no
        // farther than the stored depth, 0 (shadowed) where something nearer to the sun was drawn.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // There is no colour attachment, so drawing and reading colour are switched off; older
        // desktop drivers call the framebuffer incomplete otherwise.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
    }

    // Uploads a mesh the first time it is seen; a mesh whose vertices were rewritten since is sent
    // again into the same buffer (its vertex count never changes).
    void Ensure(const std::shared_ptr<const Mesh>& shared) {
        const Mesh* mesh = shared.get();
        if (auto found = meshes.find(mesh); found != meshes.end()) {
            GpuMesh& gpu = found->second;
            if (gpu.revision != mesh->Revision()) {
                glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
                // Orphans the storage the last frame may still be drawing from, so the driver hands
                // out fresh storage of the same size instead of waiting for that frame to finish.
                glBufferData(GL_ARRAY_BUFFER, gpu.vertexBytes, nullptr, GL_DYNAMIC_DRAW);
                glBufferSubData(GL_ARRAY_BUFFER, 0, gpu.vertexBytes, mesh->Vertices().data());
                gpu.revision = mesh->Revision();
            }
            return;
        }
        GpuMesh gpu;
        // The cache's own reference, which ReleaseUnused counts on: when it is the last one left,
        // nothing else can draw the mesh.
        gpu.hold = shared;
        gpu.revision = mesh->Revision();
        // Kept for later uploads, which reuse this size instead of measuring the mesh again.
        gpu.vertexBytes = static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex));
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
        // Everything up to the unbind is recorded in this vertex array, including the index buffer
        // binding, so a draw only has to bind the array.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
        // A mesh edited before its first draw is one that changes every frame.
        glBufferData(GL_ARRAY_BUFFER, gpu.vertexBytes, mesh->Vertices().data(),
                     mesh->Revision() > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // A null offset means positions sit at the very start of MeshVertex.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(std::uint32_t)),
                     mesh->Indices().data(), GL_STATIC_DRAW);
        // Attributes 2 to 7 advance once per instance instead of once per vertex. Their pointers
        // are not set yet; BindInstances does that before each draw.
        for (GLuint i = 2; i <= 7; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        // Unbound before other code binds an index buffer, which would otherwise replace this
        // mesh's.
        glBindVertexArray(0);
        // Only vertices are ever sent again, so the index count and index buffer stay as first
        // uploaded.
        gpu.indexCount = static_cast<GLsizei>(mesh->Indices().size());
        meshes.emplace(mesh, std::move(gpu));
    }

    // Frees the buffers of meshes that nobody but this cache holds any more (a renderer's own
    // copy whose object is gone, a primitive no renderer draws), so levels that come and go do
    // not pile up GPU memory.
    void ReleaseUnused() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // A count of 1 is the cache's own reference. Meshes drawn this frame are also held by
            // Frame::meshes, so they stay.
            if (it->second.hold.use_count() > 1) {
                ++it;
                continue;
            }
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertices);
            glDeleteBuffers(1, &it->second.indices);
            // Erasing drops the last reference, which frees the mesh itself, and returns the next
            // entry so the loop can go on.
            it = meshes.erase(it);
        }
    }

    // Points the instance attributes of the bound VAO at instance `first` of the uploaded buffer.
    void BindInstances(std::size_t first) {
        // The instanced draw call takes no starting instance, so the start is built into the
        // pointers. With an 84-byte Instance (64 for the matrix, 16 for the colour, 4 for
        // specular), `first` = 3 gives base 252, the colour at 316 and specular at 332.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::uintptr_t base = first * sizeof(Instance);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + column * sizeof(glm::vec4)));
        }
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, specular)));
    }

    void DrawRange(const Mesh* mesh, std::size_t first, std::size_t count, PassStats& stats) {
        const GpuMesh& gpu = meshes.at(mesh);
        glBindVertexArray(gpu.vao);
        BindInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(gpu.indexCount / 3) * static_cast<std::int64_t>(count);
    }
};

Renderer::Renderer(World& world) : _world(world) {}

Renderer::~Renderer() {
    RunReport::RemoveOwner(this);
}

Renderer& Renderer::Get() {
    return World::Current().GetSystem<Renderer>();
}

std::filesystem::path Renderer::FontPath() {
    if (!g_fontPath.empty())
        return g_fontPath;
    if (const char* fromEnvironment = std::getenv("BOLTFALL_FONT"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    // The installed game links its copy to the system's font; a content folder without one falls
    // through to the system's.
    std::error_code error;
    if (const std::filesystem::path shipped = ContentRoot() / ContentFontPath;
        std::filesystem::is_regular_file(shipped, error)) {
        return shipped;
    }
    return DefaultFontPath;
}

// An empty path removes the override, and FontPath falls back to the environment or the default.
void Renderer::SetFontPath(std::filesystem::path path) {
    g_fontPath = std::move(path);
}

void Renderer::Register(MeshRenderer& renderer) {
    // The index alone proves nothing, since it may be stale; the slot must also hold this very
    // renderer. A second registration therefore changes nothing, and the check takes constant
    // time.
    if (renderer.RegistryIndex() < _renderers.size() && _renderers[renderer.RegistryIndex()] == &renderer)
        return;
    renderer.SetRegistryIndex(_renderers.size());
    _renderers.push_back(&renderer);
}

void Renderer::Unregister(MeshRenderer& renderer) {
    // The stored index finds the slot without a search. Removing A from [A, B, C] leaves [C, B],
    // with C now at index 0.
    const std::size_t index = renderer.RegistryIndex();
    if (index >= _renderers.size() || _renderers[index] != &renderer)
        return;
    // Swap with the last: draw order within the opaque pass does not matter.
    _renderers[index] = _renderers.back();
    // When the renderer is itself the last entry this writes its own index back, so the reset
    // below has to come after it.
    _renderers[index]->SetRegistryIndex(index);
    _renderers.pop_back();
    // Becomes the largest size_t, which fails the range check in Register and Unregister.
    renderer.SetRegistryIndex(static_cast<std::size_t>(-1));
}

// Stored without ownership, so a source must unregister before it is destroyed. Sources are
// searched linearly and keep their order; adding one twice has no effect.
void Renderer::Register(InstanceSource& source) {
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end())
        _sources.push_back(&source);
}

void Renderer::Unregister(InstanceSource& source) {
    std::erase(_sources, &source);
}

void Renderer::Register(DirectionalLight& light) {
    if (std::find(_lights.begin(), _lights.end(), &light) == _lights.end())
        _lights.push_back(&light);
}

void Renderer::Unregister(DirectionalLight& light) {
    std::erase(_lights, &light);
}

// Starts a new UI list. What is added from here on stays until UiPass draws it at the end of
// Render.
void Renderer::BeginFrame() {
    _uiList.Clear();
}

void Renderer::Render() {
    _frameStats = RenderStats{};
    if (!Application::HasCurrent())
        return;
    Platform& platform = Application::Current().GetPlatform();
    if (!platform.HasGraphics() || !platform.ShouldRender() || _glFailed)
        return;
    if (!_gl) {
        auto gl = std::make_unique<Gl>();
        std::string error;
        if (!gl->Build(error)) {
            Log::Error("Renderer: could not set up OpenGL, nothing will be drawn: " + error);
            _glFailed = true;
            return;
        }
        _gl = std::move(gl);
        // The world that draws is the one whose figures the run's report shows.
        RunReport::Add(
            "render", [this] { return ReportJson(); }, this);
    }
    if (platform.TakePictureLost())
        Invalidate();
    DrawFrame(Camera::Main());
    AddTotals();
}

void Renderer::AddTotals() {
    ++_totals.frames;
    _totals.framesDrawn += _frameStats.drawn ? 1 : 0;
    _totals.scenesDrawn += _frameStats.sceneDrawn ? 1 : 0;
    _totals.scenesCovered += _frameStats.sceneCovered ? 1 : 0;
    _totals.shadowMapsDrawn += _frameStats.shadowMapDrawn ? 1 : 0;
    for (std::size_t pass = 0; pass < RenderPassCount; ++pass)
        _totals.passes[pass] += _frameStats.passes[pass];
}

nlohmann::json Renderer::ReportJson() const {
    if (_totals.frames == 0)
        return nullptr;
    const double frames = static_cast<double>(_totals.frames);
    nlohmann::json passes = nlohmann::json::object();
    PassStats all;
    for (std::size_t pass = 0; pass < RenderPassCount; ++pass) {
        const PassStats& sum = _totals.passes[pass];
        all += sum;
        passes[RenderPassName(static_cast<RenderPass>(pass))] = {
            {"drawCalls", static_cast<double>(sum.drawCalls) / frames},
            {"triangles", static_cast<double>(sum.triangles) / frames},
            {"pixels", static_cast<double>(sum.pixels) / frames},
            {"cpuMilliseconds", sum.cpuMilliseconds / frames}};
    }
    return {{"frames", _totals.frames},
            {"framesDrawn", _totals.framesDrawn},
            {"scenesDrawn", _totals.scenesDrawn},
            {"scenesCovered", _totals.scenesCovered},
            {"shadowMapsDrawn", _totals.shadowMapsDrawn},
            {"perFrame",
             {{"drawCalls", static_cast<double>(all.drawCalls) / frames},
              {"triangles", static_cast<double>(all.triangles) / frames},
              {"pixels", static_cast<double>(all.pixels) / frames},
              {"cpuMilliseconds", all.cpuMilliseconds / frames},
              {"passes", std::move(passes)}}}};
}

// Turns the registered objects into Frame's lists without any OpenGL call: gather, sort the
// see-through part, then lay everything out in `upload`. Vectors are cleared rather than freed, so
// their capacity carries over.
void Renderer::BuildFrame(const Camera& camera) {
    if (!_frame)
        _frame = std::make_unique<Frame>();
    Frame& frame = *_frame;
    _stats.opaqueObjects = _stats.transparentObjects = 0;
    const glm::vec3 cameraPosition = camera.GetTransform().Position();
    const glm::vec3 cameraForward = camera.GetTransform().Forward();
    // Gather: opaque objects into batches by mesh, transparent ones into a list to sort.
    for (Batch& batch : frame.batches)
        batch.instances.clear();
    frame.transparent.clear();
    // Starts inside out, so the first caster's box replaces both corners.
    glm::vec3 casterMin(std::numeric_limits<float>::max()), casterMax(-std::numeric_limits<float>::max());
    bool anyCaster = false;
    frame.meshes.clear();
    for (MeshRenderer* renderer : _renderers) {
        const std::shared_ptr<const Mesh>& shared = renderer->GetMesh();
        const Mesh* mesh = shared.get();
        // A registered renderer must have a mesh and a material by the time it is drawn.
        const Material& material = *renderer->SharedMaterial();
        // A glowing material carries its emission as a negative specular (see the scene shader).
        const float specular =
            material.emission > 0.0f ? -std::min(material.emission, 1.0f) : material.specular;
        Instance instance{renderer->GetTransform().LocalToWorld(), material.color, specular};
        // An object with zero alpha is dropped before the caster test, so it casts no shadow
        // either.
        if (material.color.w <= 0.0f)
            continue;
        // See-through objects leave the loop here and therefore never cast shadows.
        if (material.Transparent()) {
            frame.UseMesh(shared);
            frame.transparent.push_back({SortDepth(instance.model, cameraPosition, cameraForward),
                                         static_cast<std::uint32_t>(frame.transparent.size()), mesh,
                                         instance});
            continue;
        }
        const bool casts = renderer->CastShadows();
        if (casts) {
            const glm::vec3 centre(instance.model *
                                   glm::vec4((mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f, 1.0f));
            const glm::vec3 half = (mesh->BoundsMax() - mesh->BoundsMin()) * 0.5f;
            const glm::mat3 linear(instance.model);
            // Half extents of the world-axis box around the turned and scaled mesh box: each axis
            // contributes the absolute value of its column. A unit cube turned 45 degrees about y
            // reaches 0.5 * 0.707 + 0.5 * 0.707 = 0.707 along x instead of 0.5.
            const glm::vec3 reach =
                glm::abs(linear[0]) * half.x + glm::abs(linear[1]) * half.y + glm::abs(linear[2]) * half.z;
            // Measured to the centre of the bounds. A caster beyond the limit does not stretch the
            // box, which would spread the shadow map's texels over more ground.
            if (glm::distance(centre, cameraPosition) < _shadowDistance) {
                casterMin = glm::min(casterMin, centre - reach);
                casterMax = glm::max(casterMax, centre + reach);
                anyCaster = true;
            }
        }
        Batch* target = nullptr;
        for (Batch& batch : frame.batches) {
            if (batch.mesh == mesh && batch.castShadows == casts) {
                target = &batch;
                break;
            }
        }
        if (!target) {
            // Growing the vector may move the batches, so the pointer is taken from the new back
            // element afterwards.
            frame.batches.push_back(Batch{mesh, casts, {}, 0});
            target = &frame.batches.back();
        }
        // Every frame lists its meshes anew, batch kept from an earlier frame or not: a mesh
        // rewritten since must be sent again, and a new mesh may sit where a freed one was. A
        // batch's first instance of the frame lists it; the others find it listed already.
        if (target->instances.empty())
            frame.UseMesh(shared);
        target->instances.push_back(instance);
    }
    // Instanced sources (particles): opaque instances join their mesh's shadowless batch,
    // see-through ones the transparent list.
    for (InstanceSource* source : _sources) {
        const std::span<const DrawInstance> instances = source->Instances();
        // Tested before the mesh is listed, so an idle source does not keep its mesh on the GPU.
        if (instances.empty())
            continue;
        const std::shared_ptr<const Mesh>& shared = source->InstanceMesh();
        const Mesh* mesh = shared.get();
        frame.UseMesh(shared);
        Batch* target = nullptr;
        const float emission = std::clamp(source->Emission(), 0.0f, 1.0f);
        // Same sign convention as for materials: emission 0.5 is sent as -0.5, while emission 0
        // sends the small positive InstanceSpecular.
        const float specular = emission > 0.0f ? -emission : InstanceSpecular;
        for (const DrawInstance& drawn : instances) {
            if (drawn.color.w <= 0.0f)
                continue;
            const Instance instance{drawn.model, drawn.color, specular};
            // Alpha this close to 1 rounds to 255 in an 8-bit channel, so such an instance is
            // treated as opaque and spared the sorting and blending.
            if (drawn.color.w < 0.999f) {
                frame.transparent.push_back({SortDepth(instance.model, cameraPosition, cameraForward),
                                             static_cast<std::uint32_t>(frame.transparent.size()), mesh,
                                             instance});
                continue;
            }
            // Looked up at the source's first opaque instance and then reused. The pointer stays
            // valid because no batch is added between here and the end of the source.
            if (!target) {
                for (Batch& batch : frame.batches) {
                    if (batch.mesh == mesh && !batch.castShadows) {
                        target = &batch;
                        break;
                    }
                }
            }
            if (!target) {
                frame.batches.push_back(Batch{mesh, false, {}, 0});
                target = &frame.batches.back();
            }
            target->instances.push_back(instance);
        }
    }
    // Farthest first, so nearer glass blends over what is behind it; equal depths keep the order
    // they were gathered in (an unstable sort on both keys: a stable one would allocate a buffer
    // every frame).
    std::sort(frame.transparent.begin(), frame.transparent.end(),
              [](const TransparentItem& a, const TransparentItem& b) {
                  return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
              });

    // One upload for the whole frame: opaque batches, then the sorted transparent objects.
    frame.upload.clear();
    for (Batch& batch : frame.batches) {
        // Batches of 3, 0 and 2 instances start at 0, 3 and 3, and the see-through instances
        // follow from index 5.
        batch.first = frame.upload.size();
        frame.upload.insert(frame.upload.end(), batch.instances.begin(), batch.instances.end());
        _stats.opaqueObjects += static_cast<std::int32_t>(batch.instances.size());
    }
    const std::size_t transparentFirst = frame.upload.size();
    for (const TransparentItem& item : frame.transparent)
        frame.upload.push_back(item.instance);
    _stats.transparentObjects = static_cast<std::int32_t>(frame.transparent.size());
    frame.transparentFirst = transparentFirst;
    frame.casterMin = casterMin;
    frame.casterMax = casterMax;
    frame.anyCaster = anyCaster;
}

// What the passes of one frame share: the camera's matrices and the sun.
struct Renderer::PassView {
    const Camera& camera;
    glm::mat4 viewProjection;
    glm::vec3 cameraPosition;
    const DirectionalLight& sun;
    glm::vec3 lightDirection;
    int width, height;              // of the target the scene is drawn into
    GLuint target = 0;              // that target's framebuffer (0: the window)
    std::int64_t pixels = 0;        // of that target drawn again this frame (all, or the changed box)
    const PixelBox* box = nullptr;  // the changed box being drawn, or nullptr for the whole target
    // Filled by the shadow pass.
    bool shadows = false;
    glm::mat4 lightViewProjection{1.0f};
};

void Renderer::DrawFrame(const Camera* camera) {
    if (!_gl)
        return;
    // A frame that draws nothing keeps the figures of the last one that did.
    const RenderStats lastDrawn = _stats;
    const auto drawNothing = [&] {
        _frameStats = _stats;
        _stats = lastDrawn;
    };
    _stats = RenderStats{};
    const Platform& platform = Application::Current().GetPlatform();
    const int width = platform.Width(), height = platform.Height();

    // Nothing drawn under an opaque full-screen UI item can be seen: neither the 3D view nor the
    // UI items before it.
    if (!_reuse)
        Invalidate();
    const std::ptrdiff_t cover = _reuse ? _uiList.LastOpaqueCover(width, height) : -1;
    const auto visibleUi = _uiList.items.begin() + (cover < 0 ? 0 : cover);
    const bool showScene = camera && cover < 0;
    _stats.sceneCovered = camera && cover >= 0;
    const bool sameWindow = _drawn.valid && _drawn.width == width && _drawn.height == height;
    const bool sameUi = sameWindow && std::equal(visibleUi, _uiList.items.end(), _drawn.ui.items.begin(),
                                                 _drawn.ui.items.end());

    if (!showScene) {
        if (sameUi && !_drawn.scene)
            return drawNothing();  // the window shows this frame already
        _stats.drawn = true;
        ClearPass(width, height);
    } else {
        const QualityLevel& quality = QualitySettings::Current();
        const SceneTarget target = PrepareSceneTarget(width, height, quality);
        const bool scaled = target == SceneTarget::Scaled;
        const DirectionalLight* light = Sun();
        const DirectionalLight defaults;
        const DirectionalLight& sun = light ? *light : defaults;
        PassView view{*camera,
                      camera->ProjectionMatrix() * camera->ViewMatrix(),
                      camera->GetTransform().Position(),
                      sun,
                      light ? light->Direction() : glm::normalize(DirectionalLight::DefaultDirection),
                      scaled ? _gl->sceneWidth : width,
                      scaled ? _gl->sceneHeight : height,
                      target == SceneTarget::Scaled         ? _gl->sceneFramebuffer
                      : target == SceneTarget::Multisampled ? _gl->msaaFramebuffer
                                                            : 0u};
        BuildFrame(*camera);
        // Drawn straight into the window, the scene leaves no picture to reuse.
        bool kept = false;
        if (target != SceneTarget::Window) {
            if (!_nextKey)
                _nextKey = std::make_unique<SceneKey>();
            BuildSceneKey(*_nextKey, view, static_cast<int>(target));
            kept = _drawn.valid && _drawn.key && *_nextKey == *_drawn.key;
        }
        if (kept && sameUi && _drawn.scene)
            return drawNothing();  // the window shows this frame already
        _stats.drawn = true;
        if (!_gl->gles) {
            if (quality.msaa)
                glEnable(GL_MULTISAMPLE);
            else
                glDisable(GL_MULTISAMPLE);
        }
        if (!kept) {
            // Against the kept picture, only the pixels of the objects that changed need drawing
            // again, as long as the shadows they receive stayed the same.
            std::vector<PixelBox>& boxes = _changedBoxes;
            bool partial = target != SceneTarget::Window && _drawn.valid && _drawn.key &&
                           ChangedPixels(*_nextKey, *_drawn.key, view, boxes);
            UploadPass();
            ShadowPass(view);
            if (!partial || _stats.shadowMapDrawn) {
                partial = false;
                boxes.assign(1, PixelBox{0, 0, view.width, view.height});
            }
            if (!boxes.empty())
                _stats.sceneDrawn = true;
            // A box is drawn with only the draws that reach into it: the others leave no pixel there.
            if (partial)
                FootprintsOf(*_nextKey, view);
            for (const PixelBox& box : boxes) {
                view.pixels = box.Area();
                view.box = partial ? &box : nullptr;
                if (target == SceneTarget::Window)
                    ClearPass(width, height);
                else
                    BeginSceneTarget(target, box, partial);
                SkyPass(view);
                OpaquePass(view);
                TransparentPass(view);
            }
            glBindVertexArray(0);
            glDisable(GL_CULL_FACE);
            glDisable(GL_SCISSOR_TEST);
            if (target == SceneTarget::Multisampled) {
                for (const PixelBox& box : boxes)
                    ResolveSceneTarget(box);
            }
            if (target == SceneTarget::Window)
                _drawn.key.reset();
            else
                std::swap(_nextKey, _drawn.key);
        }
        if (target != SceneTarget::Window)
            PresentSceneTarget(width, height);
    }
    _drawn.valid = true;
    _drawn.width = width;
    _drawn.height = height;
    _drawn.scene = showScene;
    if (!sameUi)
        _drawn.ui.items.assign(visibleUi, _uiList.items.end());
    UiPass(_drawn.ui, width, height, _stats);
    _stats.drawCalls = static_cast<std::int32_t>(_stats.Pass(RenderPass::Shadow).drawCalls +
                                                 _stats.Pass(RenderPass::Opaque).drawCalls +
                                                 _stats.Pass(RenderPass::Transparent).drawCalls);
    _frameStats = _stats;
}

bool Renderer::ChangedPixels(const SceneKey& now, const SceneKey& before, const PassView& view,
                             std::vector<PixelBox>& boxes) const {
    boxes.clear();
    // Another camera, light, fog, quality or target changes every pixel; other draws (a body
    // added, the transparent order changed) are not worth matching up.
    if (!SameBytes(now.view, before.view) || now.draws.size() != before.draws.size() ||
        now.instances.size() != before.instances.size())
        return false;
    for (std::size_t d = 0; d < now.draws.size(); ++d) {
        const DrawKey& draw = now.draws[d];
        const DrawKey& was = before.draws[d];
        if (!draw.SameSlot(was))
            return false;
        const bool reshaped = draw.revision != was.revision || draw.boundsMin != was.boundsMin ||
                              draw.boundsMax != was.boundsMax;
        for (std::size_t i = draw.first; i < draw.first + draw.count; ++i) {
            const Instance& instance = now.instances[i];
            const Instance& old = before.instances[i];
            if (!reshaped && std::memcmp(&instance, &old, sizeof(Instance)) == 0)
                continue;
            // The object leaves the pixels it covered and takes the ones it covers now.
            PixelBox footprint;
            if (!Footprint(view.viewProjection, old.model, was.boundsMin, was.boundsMax, view.width,
                           view.height, footprint))
                return false;
            AddChangedBox(boxes, footprint);
            if (!Footprint(view.viewProjection, instance.model, draw.boundsMin, draw.boundsMax, view.width,
                           view.height, footprint))
                return false;
            AddChangedBox(boxes, footprint);
        }
    }
    return true;
}

void Renderer::FootprintsOf(const SceneKey& key, const PassView& view) {
    _footprints.assign(key.instances.size(), PixelBox{0, 0, view.width, view.height});
    for (const DrawKey& draw : key.draws) {
        for (std::size_t i = draw.first; i < draw.first + draw.count && i < key.instances.size(); ++i) {
            PixelBox footprint;
            if (Footprint(view.viewProjection, key.instances[i].model, draw.boundsMin, draw.boundsMax,
                          view.width, view.height, footprint))
                _footprints[i] = footprint;
        }
    }
}

bool Renderer::Touches(const PassView& view, std::size_t first, std::size_t count) const {
    if (!view.box)
        return true;
    for (std::size_t i = first; i < first + count; ++i) {
        if (i >= _footprints.size())
            return true;
        const PixelBox& footprint = _footprints[i];
        if (footprint.x0 < view.box->x1 && view.box->x0 < footprint.x1 && footprint.y0 < view.box->y1 &&
            view.box->y0 < footprint.y1)
            return true;
    }
    return false;
}

void Renderer::BuildSceneKey(SceneKey& key, const PassView& view, int target) const {
    const Frame& frame = *_frame;
    const QualityLevel& quality = QualitySettings::Current();
    const DirectionalLight& sun = view.sun;
    key.view.clear();
    AppendFloats(key.view, glm::value_ptr(view.viewProjection), 16);
    AppendFloats(key.view, glm::value_ptr(view.cameraPosition), 3);
    const glm::vec4 sky[] = {view.camera.SkyTopColor(), view.camera.SkyHorizonColor(), sun.Color(),
                             sun.AmbientSkyColor(), sun.AmbientGroundColor()};
    for (const glm::vec4& colour : sky)
        AppendFloats(key.view, glm::value_ptr(colour), 4);
    AppendFloats(key.view, glm::value_ptr(view.lightDirection), 3);
    const float scalars[] = {view.camera.FarClipPlane(),
                             sun.Intensity(),
                             sun.ShadowStrength(),
                             _fogStart,
                             _fogEnd,
                             _shadowDistance,
                             static_cast<float>(_shadowMapSize),
                             static_cast<float>(quality.shadowMapSize),
                             static_cast<float>(quality.shadowFilter),
                             quality.shadows ? 1.0f : 0.0f,
                             quality.msaa ? 1.0f : 0.0f,
                             quality.renderScale,
                             static_cast<float>(target),
                             static_cast<float>(view.width),
                             static_cast<float>(view.height)};
    AppendFloats(key.view, scalars, std::size(scalars));
    key.instances = frame.upload;
    key.draws.clear();
    for (const Batch& batch : frame.batches) {
        if (!batch.instances.empty())
            key.draws.push_back({batch.mesh, batch.mesh->Revision(), batch.first, batch.instances.size(),
                                 batch.castShadows, batch.mesh->BoundsMin(), batch.mesh->BoundsMax()});
    }
    for (std::size_t i = 0; i < frame.transparent.size(); ++i) {
        const Mesh* mesh = frame.transparent[i].mesh;
        key.draws.push_back({mesh, mesh->Revision(), frame.transparentFirst + i, 1, false, mesh->BoundsMin(),
                             mesh->BoundsMax()});
    }
    key.meshes = frame.meshes;
}

const DirectionalLight* Renderer::Sun() const {
    if (_lights.empty())
        return nullptr;
    // The usual case, answered without walking the scene.
    if (_lights.size() == 1)
        return _lights.front();
    // Several lit at once (a level's sun beside another scene's): the first in query order.
    const DirectionalLight* first = nullptr;
    // Walks the active objects and accepts only lights that are also registered. When none matches
    // the result is null, and DrawFrame uses its default sun.
    _world.VisitObjects(Include::ActiveOnly, [&](const SceneObject& object) {
        for (const DirectionalLight* light : object.GetComponents<DirectionalLight>()) {
            if (std::find(_lights.begin(), _lights.end(), light) != _lights.end()) {
                first = light;
                return false;
            }
        }
        return true;
    });
    return first;
}

void Renderer::ClearPass(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Clearing obeys the scissor box and the depth mask, so both are reset first; otherwise part
    // of the window or the old depth could survive.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.86f, 0.91f, 0.96f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::UploadPass() {
    Gl& gl = *_gl;
    const Frame& frame = *_frame;
    // BuildFrame must have run already: the references it put in Frame::meshes keep this frame's
    // meshes from being released here.
    gl.ReleaseUnused();
    for (const auto& mesh : frame.meshes)
        gl.Ensure(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, gl.instanceBuffer);
    const std::size_t bytes = frame.upload.size() * sizeof(Instance);
    // At least doubles when it grows, so a slowly rising count does not reallocate every frame:
    // from 1000 bytes, a need for 1200 gives 2000, and a need for 5000 gives 5000.
    if (bytes > gl.instanceCapacity)
        gl.instanceCapacity = std::max(bytes, gl.instanceCapacity * 2);
    if (gl.instanceCapacity > 0) {
        // Orphans last frame's storage so the driver need not wait for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.instanceCapacity), nullptr, GL_STREAM_DRAW);
        if (bytes > 0)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.upload.data());
    }
}

void Renderer::ShadowPass(PassView& view) {
    Gl& gl = *_gl;
    const Frame& frame = *_frame;
    // An orthographic view from the sun around everything that casts.
    const QualityLevel& quality = QualitySettings::Current();
    view.shadows = quality.shadows && frame.anyCaster && view.sun.ShadowStrength() > 0.0f;
    if (!view.shadows) {
        _shadowKeyValid = false;
        return;
    }
    gl.EnsureShadowMap(std::max(256, std::min(_shadowMapSize, quality.shadowMapSize)));
    const glm::vec3 centre = (frame.casterMin + frame.casterMax) * 0.5f;
    const float radius = std::max(glm::length(frame.casterMax - frame.casterMin) * 0.5f, 0.5f) + 0.25f;
    const glm::vec3 lightDirection = view.lightDirection;
    const glm::vec3 up = std::abs(lightDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(centre - lightDirection * radius * 2.0f, centre, up);
    // Snap to whole texels so shadow edges do not crawl as the bounds change.
    const float texel = 2.0f * radius / static_cast<float>(gl.shadowSize);
    glm::vec4 origin = lightView * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
    const glm::mat4 lightProjection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    view.lightViewProjection = lightProjection * lightView;

    // The map is rendered again only when what it was rendered from changed.
    if (!_nextShadowKey)
        _nextShadowKey = std::make_unique<ShadowKey>();
    ShadowKey& key = *_nextShadowKey;
    key.lightViewProjection = view.lightViewProjection;
    key.size = gl.shadowSize;
    key.instances.clear();
    key.draws.clear();
    for (const Batch& batch : frame.batches) {
        if (!batch.castShadows || batch.instances.empty())
            continue;
        key.draws.push_back({batch.mesh, batch.mesh->Revision(), batch.first, batch.instances.size(), true});
        for (const Instance& instance : batch.instances)
            key.instances.push_back(instance.model);
    }
    key.meshes = frame.meshes;
    if (_shadowKeyValid && _shadowKey && key == *_shadowKey)
        return;

    const PassTimer timer(*this, RenderPass::Shadow);
    _stats.shadowMapDrawn = true;
    _stats.Pass(RenderPass::Shadow).pixels += static_cast<std::int64_t>(gl.shadowSize) * gl.shadowSize;
    glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFramebuffer);
    glViewport(0, 0, gl.shadowSize, gl.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    gl.shadow.Use();
    glUniformMatrix4fv(gl.shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(view.lightViewProjection));
    for (const Batch& batch : frame.batches) {
        if (!batch.castShadows || batch.instances.empty())
            continue;
        gl.DrawRange(batch.mesh, batch.first, batch.instances.size(), _stats.Pass(RenderPass::Shadow));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, view.target);
    glViewport(0, 0, view.width, view.height);
    std::swap(_nextShadowKey, _shadowKey);
    _shadowKeyValid = true;
}

void Renderer::SkyPass(const PassView& view) {
    Gl& gl = *_gl;
    const PassTimer timer(*this, RenderPass::Sky);
    PassStats& stats = _stats.Pass(RenderPass::Sky);
    ++stats.drawCalls;
    ++stats.triangles;
    stats.pixels += view.pixels;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    gl.sky.Use();
    const glm::mat4 inverseViewProjection = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(gl.skyInverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
    glUniform3fv(gl.skyCameraPosition, 1, glm::value_ptr(view.cameraPosition));
    const glm::vec3 top(view.camera.SkyTopColor()), horizon(view.camera.SkyHorizonColor());
    glUniform3fv(gl.skyTop, 1, glm::value_ptr(top));
    glUniform3fv(gl.skyHorizon, 1, glm::value_ptr(horizon));
    glBindVertexArray(gl.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Renderer::OpaquePass(const PassView& view) {
    Gl& gl = *_gl;
    const Frame& frame = *_frame;
    const PassTimer timer(*this, RenderPass::Opaque);
    PassStats& stats = _stats.Pass(RenderPass::Opaque);
    if (!frame.batches.empty())
        stats.pixels += view.pixels;
    const DirectionalLight& sun = view.sun;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    gl.scene.Use();
    const auto& u = gl.sceneUniforms;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(view.lightViewProjection));
    glUniform3fv(u.lightDirection, 1, glm::value_ptr(view.lightDirection));
    const glm::vec3 lightColor = ToLinear(sun.Color()) * sun.Intensity();
    glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
    const glm::vec3 ambientSky = ToLinear(sun.AmbientSkyColor()),
                    ambientGround = ToLinear(sun.AmbientGroundColor());
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(ambientSky));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(ambientGround));
    glUniform1f(u.shadowStrength, std::clamp(sun.ShadowStrength(), 0.0f, 1.0f));
    glUniform1f(u.shadowsOn, view.shadows ? 1.0f : 0.0f);
    const float texel = gl.shadowSize > 0 ? 1.0f / static_cast<float>(gl.shadowSize) : 0.0f;
    glUniform2f(u.shadowTexel, texel, texel);
    glUniform1i(u.shadowFilter, QualitySettings::Current().shadowFilter);
    glUniform1i(u.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    const glm::vec3 fogColor = ToLinear(view.camera.SkyHorizonColor());
    glUniform3fv(u.fogColor, 1, glm::value_ptr(fogColor));
    glUniform2f(u.fogRange, _fogStart, std::min(_fogEnd, view.camera.FarClipPlane()));
    for (const Batch& batch : frame.batches) {
        if (batch.instances.empty() || !Touches(view, batch.first, batch.instances.size()))
            continue;
        gl.DrawRange(batch.mesh, batch.first, batch.instances.size(), stats);
    }
}

void Renderer::TransparentPass(const PassView& view) {
    Gl& gl = *_gl;
    const Frame& frame = *_frame;
    if (frame.transparent.empty())
        return;
    const PassTimer timer(*this, RenderPass::Transparent);
    PassStats& stats = _stats.Pass(RenderPass::Transparent);
    stats.pixels += view.pixels;
    // Farthest first, in runs of the same mesh; the opaque pass's program and uniforms still hold.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    std::size_t start = 0;
    while (start < frame.transparent.size()) {
        std::size_t end = start + 1;
        while (end < frame.transparent.size() && frame.transparent[end].mesh == frame.transparent[start].mesh)
            ++end;
        if (Touches(view, frame.transparentFirst + start, end - start))
            gl.DrawRange(frame.transparent[start].mesh, frame.transparentFirst + start, end - start, stats);
        start = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

Renderer::SceneTarget Renderer::PrepareSceneTarget(int width, int height, const QualityLevel& quality) {
    Gl& gl = *_gl;
    if (gl.sceneFailed || width <= 0 || height <= 0)
        return SceneTarget::Window;
    SceneTarget target = SceneTarget::Scaled;
    int sceneWidth = width, sceneHeight = height;
    if (quality.renderScale < 0.999f) {
        sceneWidth =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * quality.renderScale)));
        sceneHeight =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * quality.renderScale)));
    } else if (quality.msaa && !gl.msaaFailed && gl.EnsureMultisampleTarget(width, height, SceneSamples)) {
        target = SceneTarget::Multisampled;
    } else {
        return SceneTarget::Window;
    }
    if (!gl.EnsureSceneTarget(sceneWidth, sceneHeight))
        return SceneTarget::Window;
    return target;
}

void Renderer::BeginSceneTarget(SceneTarget target, const PixelBox& box, bool scissor) {
    Gl& gl = *_gl;
    glBindFramebuffer(GL_FRAMEBUFFER,
                      target == SceneTarget::Multisampled ? gl.msaaFramebuffer : gl.sceneFramebuffer);
    glViewport(0, 0, gl.sceneWidth, gl.sceneHeight);
    // Rasterising is per pixel, so the pixels inside the box come out as a full draw makes them
    // and the ones outside keep the kept picture's.
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);
    glClearColor(0.86f, 0.91f, 0.96f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::ResolveSceneTarget(const PixelBox& box) {
    Gl& gl = *_gl;
    const PassTimer timer(*this, RenderPass::Resolve);
    PassStats& stats = _stats.Pass(RenderPass::Resolve);
    ++stats.drawCalls;
    stats.pixels += box.Area();
    // Into the single-sampled scene texture (of the same size), which `present` copies to the
    // window; the pixels outside the box hold their resolved values already.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.sceneFramebuffer);
    glBlitFramebuffer(box.x0, box.y0, box.x1, box.y1, box.x0, box.y0, box.x1, box.y1, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void Renderer::PresentSceneTarget(int width, int height) {
    Gl& gl = *_gl;
    const PassTimer timer(*this, RenderPass::Present);
    PassStats& stats = _stats.Pass(RenderPass::Present);
    ++stats.drawCalls;
    ++stats.triangles;
    stats.pixels += static_cast<std::int64_t>(width) * height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    gl.present.Use();
    glUniform1i(gl.presentScene, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.sceneColor);
    glBindVertexArray(gl.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void Renderer::RestoreWindow() {
    if (!_gl || !_drawn.valid || (_drawn.scene && !_drawn.key))
        return;
    // Figures of a frame that drew nothing stay so: this repeats an earlier frame's work.
    const RenderStats frameStats = _stats;
    ClearPass(_drawn.width, _drawn.height);
    if (_drawn.scene)
        PresentSceneTarget(_drawn.width, _drawn.height);
    UiPass(_drawn.ui, _drawn.width, _drawn.height, _stats);
    _stats = frameStats;
}

void Renderer::UiPass(const UiDrawList& list, int width, int height, RenderStats& stats) {
    Gl& gl = *_gl;
    const PassTimer timer(*this, RenderPass::Ui);
    gl.ui.Draw(list, width, height, *gl.text, stats);
    gl.text->EndFrame();
}

}  // namespace Engine
