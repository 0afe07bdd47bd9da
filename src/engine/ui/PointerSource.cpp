#include "engine/ui/PointerSource.h"

#include "engine/input/Touch.h"

namespace Engine {

void TouchPointerSource::Read(std::vector<PointerSample>& out) {
    Touch& touch = _world.GetSystem<Touch>();
    // Lifted fingers first: a new finger may take a lifted one's index in the same frame.
    for (const Finger& finger : touch.LiftedFingers()) {
        if (finger.Emulated())
            continue;
        out.push_back(
            {finger.Index(), finger.StartScreenPosition(), finger.ScreenPosition(), finger.Down(), true});
    }
    for (const Finger& finger : touch.Fingers()) {
        if (finger.Emulated())
            continue;
        out.push_back(
            {finger.Index(), finger.StartScreenPosition(), finger.ScreenPosition(), finger.Down(), false});
    }
}

}  // namespace Engine
