// The play view's distance from the screen's shape. Prediction: a structure 6 m wide and 2 m tall
// seen from 10 m on the 9:16 reference screen fills its width; on a taller phone the view backs
// away by the ratio of the shapes (the width still binds), on a landscape screen it comes closer
// until the height fills the screen as much as the width did, never nearer than MinShare of the
// design; and the structure fills every screen as it filled the reference one.

#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "cameras/ViewFit.h"

namespace Game::Cameras {
namespace {

TEST(ViewFit, TheStructureFillsEveryScreenShapeAsItFillsTheReference) {
    ViewFit fit;
    fit.pivot = {0.0f, 1.0f, 0.0f};
    fit.designDistance = 10.0f;
    fit.fieldOfView = 50.0f;
    const std::vector<glm::vec3> corners = {
        {-3.0f, 0.0f, -0.5f}, {3.0f, 0.0f, -0.5f}, {-3.0f, 2.0f, -0.5f}, {3.0f, 2.0f, -0.5f},
        {-3.0f, 0.0f, 0.5f},  {3.0f, 0.0f, 0.5f},  {-3.0f, 2.0f, 0.5f},  {3.0f, 2.0f, 0.5f},
    };
    const float designFill = fit.Fill(corners, fit.designDistance, ViewFit::ReferenceAspect);
    struct Case {
        const char* screen;
        float aspect;
        float low, high;  // the distance expected, m
    } cases[] = {
        {"540 x 960, the reference", 540.0f / 960.0f, 9.99f, 10.01f},
        {"540 x 1170, a tall phone", 540.0f / 1170.0f, 12.0f, 12.4f},
        {"960 x 540, landscape", 960.0f / 540.0f, 5.5f, 9.0f},
        {"1080 x 1920, the reference again", 1080.0f / 1920.0f, 9.99f, 10.01f},
    };
    for (const Case& c : cases) {
        const float distance = fit.Distance(corners, c.aspect);
        EXPECT_GE(distance, c.low) << c.screen;
        EXPECT_LE(distance, c.high) << c.screen;
        if (distance > fit.designDistance * ViewFit::MinShare + 1e-3f) {
            EXPECT_NEAR(fit.Fill(corners, distance, c.aspect), designFill, 1e-3f)
                << c.screen << ": fills the screen as the design does";
        }
    }
    EXPECT_EQ(fit.Distance({}, 2.0f), fit.designDistance) << "without a structure the design stands";
    // A very wide screen stops at the nearest share.
    EXPECT_NEAR(fit.Distance(corners, 8.0f), fit.designDistance * ViewFit::MinShare, 1e-3f);
}

}  // namespace
}  // namespace Game::Cameras
