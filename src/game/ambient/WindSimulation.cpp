#include "game/ambient/WindSimulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"

namespace Game::Ambient {
namespace {

// A fixed shuffle of 0..255, repeated once so corner hashes need no wrap-around.
constexpr std::array<std::uint8_t, 256> Shuffle = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int Hash(int x, int y) {
    return Shuffle[(Shuffle[x & 255] + y) & 255];
}

// Dot product of one of eight lattice gradients (the axes and the diagonals) with the offset.
float Gradient(int hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

float WindSimulation::Noise(float x, float y) {
    const float floorX = std::floor(x), floorY = std::floor(y);
    // Lattice coordinates wrap every 256 cells; the fractions stay exact.
    const int cellX = static_cast<int>(static_cast<std::int64_t>(floorX) & 255);
    const int cellY = static_cast<int>(static_cast<std::int64_t>(floorY) & 255);
    const float fx = x - floorX, fy = y - floorY;
    const float u = Fade(fx), v = Fade(fy);
    const float bottom =
        Lerp(Gradient(Hash(cellX, cellY), fx, fy), Gradient(Hash(cellX + 1, cellY), fx - 1.0f, fy), u);
    const float top = Lerp(Gradient(Hash(cellX, cellY + 1), fx, fy - 1.0f),
                           Gradient(Hash(cellX + 1, cellY + 1), fx - 1.0f, fy - 1.0f), u);
    // The raw value lies within about ±1; the clamp only guards the rounding at the extremes.
    return std::clamp(0.5f + 0.5f * Lerp(bottom, top, v), 0.0f, 1.0f);
}

void WindSimulation::NoiseRows(float x, std::span<float> out) {
    const float floorX = std::floor(x);
    const int cellX = static_cast<int>(static_cast<std::int64_t>(floorX) & 255);
    const float fx = x - floorX;
    const float u = Fade(fx);
    // On a whole row the offset across it is 0 and its fade weight too, so only the row's own two
    // corners count, and a gradient's dot product is ±fx or 0 (Gradient with y = 0).
    constexpr float AlongX[8] = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f};
    const int hashLeft = Shuffle[cellX & 255], hashRight = Shuffle[(cellX + 1) & 255];
    for (std::size_t row = 0; row < out.size(); ++row) {
        const int cellY = static_cast<int>(row & 255);
        const float a = AlongX[Shuffle[(hashLeft + cellY) & 255] & 7] * fx;
        const float b = AlongX[Shuffle[(hashRight + cellY) & 255] & 7] * (fx - 1.0f);
        out[row] = std::clamp(0.5f + 0.5f * Lerp(a, b, u), 0.0f, 1.0f);
    }
}

void WindSimulation::Describe(Engine::FieldList<WindSimulation>& fields) {
    fields.Field("windStrength", &WindSimulation::windStrength)
        .Field("maxDisplacement", &WindSimulation::maxDisplacement)
        .Field("displacementSpeed", &WindSimulation::displacementSpeed)
        .Field("simulateWind", &WindSimulation::simulateWind);
}

const Engine::Mesh* WindSimulation::SwayingMesh() const {
    const Engine::MeshRenderer* renderer = meshFilter.Get();
    return renderer && renderer->HasOwnMesh() ? renderer->GetMesh().get() : nullptr;
}

void WindSimulation::Start() {
    Engine::MeshRenderer* renderer = Owner().GetComponent<Engine::MeshRenderer>();
    if (!renderer) {
        Engine::Log::Error("WindSimulation on '" + Owner().Path() +
                           "' has no MeshRenderer whose mesh could sway");
        return;
    }
    meshFilter = Engine::Ref<Engine::MeshRenderer>(renderer);
    const Engine::Mesh& mesh = renderer->OwnMesh();
    const std::vector<Engine::MeshVertex>& vertices = mesh.Vertices();
    baseVertices.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        baseVertices[i] = vertices[i].position;
    displacedVertices = baseVertices;

    // Vertices at exactly the same rest point share the first one's row.
    struct PointHash {
        std::size_t operator()(const glm::vec3& p) const {
            // + 0 turns a negative zero into the zero it equals, so equal points hash alike.
            const std::hash<float> h;
            return h(p.x + 0.0f) ^ (h(p.y + 0.0f) * 31u) ^ (h(p.z + 0.0f) * 131u);
        }
    };
    std::unordered_map<glm::vec3, std::uint32_t, PointHash> first;
    first.reserve(baseVertices.size());
    _noiseRow.resize(baseVertices.size());
    for (std::size_t i = 0; i < baseVertices.size(); ++i)
        _noiseRow[i] = first.try_emplace(baseVertices[i], static_cast<std::uint32_t>(i)).first->second;
    // Rows reach two past the last vertex.
    _noise.assign(baseVertices.size() + 2, 0.5f);
    _atRest = false;
}

void WindSimulation::Update() {
    Simulate(Engine::Time::GameTime());
}

void WindSimulation::Simulate(double time) {
    Engine::MeshRenderer* renderer = meshFilter.Get();
    if (!renderer)
        return;
    if (!renderer->HasOwnMesh() || renderer->GetMesh()->Vertices().size() != baseVertices.size()) {
        Start();  // the renderer was given another shape: sway that one from its rest
        renderer = meshFilter.Get();
        if (!renderer)
            return;
    }
    Engine::Mesh& mesh = renderer->OwnMesh();
    if (simulateWind) {
        const float s = static_cast<float>(time * static_cast<double>(displacementSpeed));
        // Each row's noise is used by up to three vertices, so it is evaluated once per row.
        NoiseRows(s, _noise);
        const float amplitude = maxDisplacement * windStrength;
        for (std::size_t i = 0; i < baseVertices.size(); ++i) {
            const std::uint32_t row = _noiseRow[i];
            displacedVertices[i] =
                baseVertices[i] + glm::vec3(_noise[row], _noise[row + 1], _noise[row + 2]) * amplitude;
        }
        mesh.SetPositions(displacedVertices);
        _atRest = false;
    } else {
        // Wind off: the rest shape is written once, not re-sent to the GPU every frame.
        if (_atRest)
            return;
        displacedVertices = baseVertices;
        mesh.SetPositions(baseVertices);
        _atRest = true;
    }
    mesh.RecalculateNormals();
}

}  // namespace Game::Ambient

BOLTFALL_REGISTER_COMPONENT(Game::Ambient::WindSimulation)
