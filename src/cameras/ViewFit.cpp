#include "cameras/ViewFit.h"

#include <algorithm>
#include <cmath>

namespace Game::Cameras {

float ViewFit::Fill(std::span<const glm::vec3> points, float distance, float aspect) const {
    const glm::vec3 eye = pivot + rotation * glm::vec3(0.0f, 0.0f, -distance);
    const glm::quat toView = glm::inverse(rotation);
    const float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float halfWidth = halfHeight * aspect;
    float fill = 0.0f;
    for (const glm::vec3& point : points) {
        const glm::vec3 local = toView * (point - eye);
        if (local.z <= 0.01f)
            return 1e6f;
        fill = std::max(
            {fill, std::abs(local.x) / (local.z * halfWidth), std::abs(local.y) / (local.z * halfHeight)});
    }
    return fill;
}

float ViewFit::Distance(std::span<const glm::vec3> points, float aspect) const {
    if (points.empty() || !(designDistance > 0.0f) || !(aspect > 0.0f))
        return designDistance;
    const float wanted = Fill(points, designDistance, ReferenceAspect);
    // The fill shrinks as the view backs away: bisect on the distance.
    float low = designDistance * MinShare;
    float high = designDistance * MaxShare;
    if (Fill(points, low, aspect) <= wanted)
        return low;
    if (Fill(points, high, aspect) >= wanted)
        return high;
    for (int step = 0; step < 40; ++step) {
        const float middle = 0.5f * (low + high);
        if (Fill(points, middle, aspect) > wanted)
            low = middle;
        else
            high = middle;
    }
    return high;
}

}  // namespace Game::Cameras
