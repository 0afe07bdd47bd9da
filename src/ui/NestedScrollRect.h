#pragma once

#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollView.h"

namespace Game::UI {

/// A scroll view that can sit inside other scroll views. A drag that starts in a direction this
/// view cannot scroll (mostly sideways with horizontal scrolling off, mostly up or down with
/// vertical scrolling off) is handed to the ancestors for its whole duration and leaves this view
/// still; any other drag scrolls only this view. A view that scrolls both ways never hands a
/// drag on.
class NestedScrollRect : public Engine::ScrollView {
public:
    /// Hands the press to the ancestors, then handles it itself.
    void OnInitializePotentialDrag(Engine::PointerEventData& data) override;
    /// Decides from the drag's first movement whether the whole drag goes to the ancestors.
    void OnBeginDrag(Engine::PointerEventData& data) override;
    /// Hands the movement to the ancestors or scrolls, as decided when the drag began.
    void OnDrag(Engine::PointerEventData& data) override;
    /// Hands the release on or ends its own drag, then forgets the decision.
    void OnEndDrag(Engine::PointerEventData& data) override;

    /// Whether the drag under way is being handed to the ancestors.
    bool RouteToParent() const { return _routeToParent; }

    static void Describe(Engine::FieldList<NestedScrollRect>& fields);

private:
    // Calls `action(handler)` on every active, enabled component implementing Handler on every
    // ancestor, nearest ancestor first and in component order on each; a handler marking the
    // event used does not stop the walk.
    template <typename Handler, typename Action>
    void DoForParents(Action&& action);

    bool _routeToParent = false;
};

}  // namespace Game::UI
