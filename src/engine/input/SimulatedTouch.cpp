/*
 * Each call queues a report for the touch system's next BeginFrame, under the Simulated source.
 * The finger id serves as the contact id and, on Down, also as the preferred index.
 */
#include "engine/input/SimulatedTouch.h"

#include "engine/input/Touch.h"

namespace Engine {

void SimulatedTouch::Down(std::int32_t id, glm::vec2 position) {
    _touch.ReportDown(TouchSource::Simulated, id, position, id);
}

void SimulatedTouch::Move(std::int32_t id, glm::vec2 position) {
    _touch.ReportMove(TouchSource::Simulated, id, position);
}

void SimulatedTouch::Up(std::int32_t id) {
    _touch.ReportUp(TouchSource::Simulated, id);
}

void SimulatedTouch::UpAll() {
    _touch.ReportAllUp(TouchSource::Simulated);
}

}  // namespace Engine
