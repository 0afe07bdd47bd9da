#pragma once

// GLSL shared by desktop GL 3.3 core and GLES 3.0: the sources start after the version line,
// which GlProgram prepends for the context at hand.

namespace Engine::Shaders {

/// Lit, shadowed, instanced meshes. Instance attributes: model matrix columns, colour, specular
/// (negative: emissive by that amount, unlit).
inline constexpr const char* SceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iSpecular;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPosition;
out float vSpecular;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // For rotation times scale, the inverse transpose is the model matrix over the squared scale.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-10)));
    vWorldPosition = world.xyz;
    vColor = iColor;
    vSpecular = iSpecular;
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Lighting is summed in linear space: albedo is decoded with power 2.2 and the result encoded with
// 1/2.2, so light, ambient and fog colours must arrive linear. uLightDirection must be unit
// length, as it is not normalized here. Points outside the shadow map's sides or beyond its far
// end count as lit. The depth bias grows from 0.0006 facing the light to 0.0025 at grazing angles,
// against self-shadowing. With uShadowFilter 3, nine taps sit at -1.25, 0 and 1.25 texels. Fog is
// squared to start gently: range 45 to 140 at distance 92.5 gives 0.5, so 0.25 is mixed in,
// glowing surfaces included.
inline constexpr const char* SceneFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightPosition;
in float vSpecular;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;       // linear
uniform vec3 uAmbientSky;       // linear
uniform vec3 uAmbientGround;    // linear
uniform float uShadowStrength;
uniform float uShadowsOn;
uniform vec2 uShadowTexel;
uniform int uShadowFilter;     // taps per side
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;         // linear
uniform vec2 uFogRange;         // start, end distance
layout(location = 0) out vec4 fragColor;

float ShadowAt(vec3 normal, float facing) {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, facing);
    // n x n taps of the hardware-filtered compare: a soft, even penumbra (n = 1: one tap).
    int n = clamp(uShadowFilter, 1, 4);
    float centre = float(n - 1) * 0.5;
    float sum = 0.0;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            vec2 offset = (vec2(float(x), float(y)) - centre) * uShadowTexel * 1.25;
            sum += texture(uShadowMap, vec3(p.xy + offset, p.z - bias));
        }
    }
    return sum / float(n * n);
}

void main() {
    vec3 normal = normalize(vNormal);
    if (!gl_FrontFacing) normal = -normal;
    vec3 albedo = pow(max(vColor.rgb, vec3(0.0)), vec3(2.2));
    vec3 toLight = -uLightDirection;
    float facing = dot(normal, toLight);
    float diffuse = max(facing, 0.0);
    float lit = 1.0;
    if (uShadowsOn > 0.5) lit = diffuse > 0.0 ? ShadowAt(normal, clamp(facing, 0.0, 1.0)) : 0.0;
    lit = mix(1.0, lit, uShadowStrength);
    float skyward = normal.y * 0.5 + 0.5;
    // Faces turned down or sideways see less of the sky: a gentle occlusion of the ambient light.
    vec3 ambient = mix(uAmbientGround, uAmbientSky, skyward) * mix(0.72, 1.0, skyward);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    vec3 halfway = normalize(toEye + toLight);
    float specular = max(vSpecular, 0.0);
    // A tight highlight over a broad, soft sheen.
    float facingHalf = max(dot(normal, halfway), 0.0);
    float highlight = (pow(facingHalf, 48.0) + 0.25 * pow(facingHalf, 8.0)) * specular * diffuse;
    // Light from the rim separates a part's silhouette from what is behind it.
    float rim = pow(1.0 - max(dot(normal, toEye), 0.0), 3.0) * 0.22;
    vec3 color = albedo * (ambient + uLightColor * diffuse * lit) + uLightColor * highlight * lit + uAmbientSky * rim;
    // Emissive surfaces (a negative specular carries the amount) glow in their own colour.
    color = mix(color, albedo * 1.15, clamp(-vSpecular, 0.0, 1.0));
    float distance = length(uCameraPosition - vWorldPosition);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    color = mix(color, uFogColor, fog * fog);
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), vColor.a);
}
)";

/// Depth only, from the light.
inline constexpr const char* ShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The constant colour carries no information: the depth that matters comes from ShadowVertex's
// gl_Position through the normal depth write, and SceneFragment later compares against it with a
// sampler2DShadow. There are no inputs, so ShadowVertex needs no outputs to link with this.
// Nothing is discarded and neither shader reads the instance colour, so a translucent object drawn
// with this pair would cast a shadow as solid as an opaque one. Writing gl_FragDepth or changing
// the position maths here would break the match with vLightPosition, which SceneVertex computes
// from the same matrices.
inline constexpr const char* ShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

/// The sky gradient behind everything: a full-screen triangle.
inline constexpr const char* SkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

inline constexpr const char* SkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;      // as authored (display space)
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float up = direction.y;
    vec3 color = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.55)) : mix(uHorizon, uHorizon * 0.82, min(-up * 3.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

/// Scales the scene, drawn at a lower resolution, up to the window: a full-screen triangle.
inline constexpr const char* PresentFragment = R"(
in vec2 vNdc;
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vNdc * 0.5 + 0.5).rgb, 1.0); }
)";

/// UI shapes and text in screen pixels. One instance per shape: rect, colour, parameters, clip.
inline constexpr const char* UiVertex = R"(
layout(location = 0) in vec4 iRect;      // min x, min y, max x, max y (pixels)
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iParams;    // shape, corner radius, thickness, fill
layout(location = 3) in vec4 iClip;
layout(location = 4) in vec4 iUv;        // text: u0, v0, u1, v1
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vColor;
out vec4 vParams;
out vec4 vClip;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 position = mix(iRect.xy, iRect.zw, corner);
    vHalf = (iRect.zw - iRect.xy) * 0.5;
    vLocal = position - (iRect.xy + iRect.zw) * 0.5;
    vColor = iColor;
    vParams = iParams;
    vClip = iClip;
    vUv = mix(iUv.xy, iUv.zw, corner);
    gl_Position = vec4(position / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in pixels, negative inside, and 0.5 - d turns them into a one-pixel
// soft edge: d = 0 gives half coverage, d = -0.5 full. Icon works in units of the smaller half
// size, so its result is scaled back to pixels; a 64 by 40 rect uses 20. Shape numbers Icon does
// not know fill that unit square. A ring of thickness 6 spans d from -6 to 0, inside the edge.
// Text (shape below -0.5) takes the texture's alpha and ignores fill. Fill 0.25 keeps 12 to 3
// o'clock; zero is forced empty, since the softened edge would leave a faint line.
inline constexpr const char* UiFragment = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec4 vColor;
in vec4 vParams;
in vec4 vClip;
in vec2 vUv;
uniform sampler2D uText;
layout(location = 0) out vec4 fragColor;

const float PI = 3.14159265;

float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Ellipse(vec2 p, vec2 h) {
    // Distance to an inscribed ellipse, exact for circles and close enough for mild ellipses.
    h = max(h, vec2(1e-3));
    float k = length(p / h);
    return (k - 1.0) * min(h.x, h.y);
}
float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float t = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * t);
}
float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float Star(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// Icons in units of the rect's smaller half size (-1..1 spans the short side).
float Icon(int shape, vec2 u) {
    if (shape == 3) return Triangle(u, vec2(-0.42, -0.62), vec2(0.66, 0.0), vec2(-0.42, 0.62));  // play
    if (shape == 4) return min(RoundBox(u - vec2(-0.32, 0.0), vec2(0.17, 0.62), 0.06),
                               RoundBox(u - vec2(0.32, 0.0), vec2(0.17, 0.62), 0.06));            // pause
    if (shape == 5) return min(Segment(u, vec2(-0.55), vec2(0.55)),
                               Segment(u, vec2(-0.55, 0.55), vec2(0.55, -0.55))) - 0.14;          // close
    if (shape == 6) return min(Segment(u, vec2(-0.62, 0.02), vec2(-0.18, -0.44)),
                               Segment(u, vec2(-0.18, -0.44), vec2(0.64, 0.48))) - 0.14;          // check
    if (shape == 7) {                                                                              // gear
        float angle = atan(u.y, u.x);
        float teeth = clamp(cos(angle * 8.0) * 2.5, -1.0, 1.0) * 0.5 + 0.5;
        float body = length(u) - (0.62 + 0.2 * teeth);
        return max(body * 0.8, -(length(u) - 0.26));
    }
    if (shape == 8) {                                                                              // bomb
        float ball = length(u - vec2(-0.1, -0.16)) - 0.62;
        float fuse = Segment(u, vec2(0.22, 0.3), vec2(0.46, 0.6)) - 0.1;
        float spark = length(u - vec2(0.6, 0.76)) - 0.14;
        return min(min(ball, fuse), spark);
    }
    if (shape == 9) {                                                                              // hint bulb
        float bulb = length(u - vec2(0.0, 0.2)) - 0.55;
        float neck = RoundBox(u - vec2(0.0, -0.42), vec2(0.24, 0.2), 0.05);
        float gap = abs(u.y + 0.5) - 0.035;
        return max(min(bulb, neck), -gap);
    }
    if (shape == 10) {                                                                             // coin
        float disc = length(u) - 0.92;
        float groove = abs(length(u) - 0.64) - 0.07;
        return max(disc, -groove);
    }
    if (shape == 11) {                                                                             // retry
        float angle = atan(u.y, u.x);
        float ring = abs(length(u) - 0.56) - 0.13;
        if (angle > 0.15 && angle < 1.35) ring = 1.0;
        float head = Triangle(u, vec2(0.28, 0.22), vec2(0.92, 0.22), vec2(0.6, -0.16));
        return min(ring, head);
    }
    if (shape == 12) {                                                                             // arrow right
        float shaft = Segment(u, vec2(-0.62, 0.0), vec2(0.5, 0.0)) - 0.13;
        float head = min(Segment(u, vec2(0.12, 0.46), vec2(0.6, 0.0)), Segment(u, vec2(0.12, -0.46), vec2(0.6, 0.0))) - 0.13;
        return min(shaft, head);
    }
    if (shape == 13) {                                                                             // lock
        // A padlock: a wide body with a keyhole cut out, under a shackle whose legs end inside it.
        float body = RoundBox(u - vec2(0.0, -0.34), vec2(0.62, 0.46), 0.14);
        vec2 s = u - vec2(0.0, 0.22);
        float arch = abs(length(s) - 0.38) - 0.11;
        if (s.y < 0.0) arch = max(abs(abs(s.x) - 0.38) - 0.11, -(s.y + 0.3));
        float keyhole = min(length(u - vec2(0.0, -0.26)) - 0.13, RoundBox(u - vec2(0.0, -0.46), vec2(0.055, 0.16), 0.03));
        return min(max(body, -keyhole), arch);
    }
    if (shape == 14) return Star(u + vec2(0.0, 0.06), 0.95, 0.45);                                 // star, point up
    return RoundBox(u, vec2(1.0), 0.0);
}

void main() {
    if (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y || gl_FragCoord.x > vClip.z || gl_FragCoord.y > vClip.w)
        discard;
    int shape = int(vParams.x + 0.5);
    float coverage;
    if (vParams.x < -0.5) {
        coverage = texture(uText, vUv).a;
    } else {
        float d;
        if (shape == 0) {
            float radius = clamp(vParams.y, 0.0, min(vHalf.x, vHalf.y));
            d = RoundBox(vLocal, vHalf, radius);
        } else if (shape == 1) {
            d = Ellipse(vLocal, vHalf);
        } else if (shape == 2) {
            float thickness = max(vParams.z, 1.0);
            d = abs(Ellipse(vLocal, vHalf) + thickness * 0.5) - thickness * 0.5;
        } else {
            float unit = max(min(vHalf.x, vHalf.y), 1e-3);
            d = Icon(shape, vLocal / unit) * unit;
        }
        coverage = clamp(0.5 - d, 0.0, 1.0);
        float fill = vParams.w;
        if (fill < 1.0) {
            // The kept sector starts at 12 o'clock and runs clockwise.
            float angle = atan(vLocal.x, vLocal.y);
            if (angle < 0.0) angle += 2.0 * PI;
            float radius = length(vLocal);
            float end = fill * 2.0 * PI;
            coverage *= clamp((end - angle) * radius + 0.5, 0.0, 1.0);
            if (fill <= 0.0) coverage = 0.0;
        }
    }
    float alpha = vColor.a * coverage;
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

}  // namespace Engine::Shaders
