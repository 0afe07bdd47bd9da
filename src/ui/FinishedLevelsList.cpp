#include "ui/FinishedLevelsList.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"

namespace Game::UI {

void FinishedLevelsList::Describe(Engine::FieldList<FinishedLevelsList>& fields) {
    fields.Field("scroll", &FinishedLevelsList::scroll)
        .Field("markersArea", &FinishedLevelsList::markersArea)
        .Field("tileTemplate", &FinishedLevelsList::tileTemplate);
}

float FinishedLevelsList::BandHeight() const {
    if (_bestStars.empty())
        return 0.0f;
    const auto lines = static_cast<float>((Count() + Columns - 1) / Columns);
    return BottomPadding + lines * LineHeight + HeaderHeight;
}

glm::vec2 FinishedLevelsList::TilePosition(std::int32_t number) {
    const std::int32_t index = number - 1;
    const std::int32_t line = index / Columns;
    const std::int32_t column = index % Columns;
    const float centreColumn = static_cast<float>(Columns - 1) / 2.0f;
    return {(static_cast<float>(column) - centreColumn) * ColumnSpacing,
            BottomPadding + (static_cast<float>(line) + 0.5f) * LineHeight};
}

void FinishedLevelsList::Show(std::vector<std::int32_t> bestStars) {
    _bestStars = std::move(bestStars);
    Engine::ScrollView* view = scroll.Get();
    Engine::UiRect* content = view ? view->Content() : nullptr;
    Engine::UiRect* band = Owner().GetComponent<Engine::UiRect>();
    if (!content || !band) {
        Engine::Log::Error(
            "FinishedLevelsList '" + Owner().Path() +
            "' needs a UiRect and a scroll view with a content; no finished levels are listed");
        _bestStars.clear();
        return;
    }
    const float height = BandHeight();
    // The content hangs from the top of the view, so growing it downwards keeps the markers where
    // they were; the markers' area hangs from the content's top with the view's height.
    content->SetSizeDelta({content->SizeDelta().x, height});
    if (Engine::UiRect* markers = markersArea.Get())
        markers->SetSizeDelta({markers->SizeDelta().x, -height});
    band->SetSizeDelta({band->SizeDelta().x, height});
    Owner().SetActive(!_bestStars.empty());
    _bound = false;
    Refresh();
}

void FinishedLevelsList::LateUpdate() {
    Refresh();
}

void FinishedLevelsList::Refresh() {
    const Engine::ScrollView* view = scroll.Get();
    const Engine::UiRect* viewport = view ? view->Viewport() : nullptr;
    const Engine::UiRect* band = Owner().GetComponent<Engine::UiRect>();
    if (!viewport || !band)
        return;
    const std::int32_t lines = (Count() + Columns - 1) / Columns;
    // The part of the band in sight, in canvas units from its bottom.
    const float low = viewport->Rect().min.y - band->Rect().min.y;
    const float high = viewport->Rect().max.y - band->Rect().min.y;
    const auto lineAt = [](float y) {
        return static_cast<std::int32_t>(std::floor((y - BottomPadding) / LineHeight));
    };
    const std::int32_t first = std::max(lineAt(low), 0);
    const std::int32_t last = std::min(lineAt(high), lines - 1);
    if (_bound && first == _firstLine && last == _lastLine)
        return;
    _bound = true;
    _firstLine = first;
    _lastLine = last;

    std::size_t slot = 0;
    for (std::int32_t line = first; line <= last; ++line) {
        for (std::int32_t column = 0; column < Columns; ++column) {
            const std::int32_t number = line * Columns + column + 1;
            if (number > Count())
                break;
            FinishedLevelTile* tile = TileAt(slot++);
            if (!tile)
                return;
            tile->Owner().SetActive(true);
            if (Engine::UiRect* rect = tile->Rect())
                rect->SetAnchoredPosition(TilePosition(number));
            tile->Show(number, _bestStars[static_cast<std::size_t>(number - 1)]);
        }
    }
    for (; slot < _tiles.size(); ++slot) {
        if (FinishedLevelTile* tile = _tiles[slot].Get())
            tile->Owner().SetActive(false);
    }
}

FinishedLevelTile* FinishedLevelsList::TileAt(std::size_t slot) {
    if (slot < _tiles.size())
        return _tiles[slot].Get();
    const FinishedLevelTile* original = tileTemplate.Get();
    if (!original) {
        Engine::Log::Error("FinishedLevelsList '" + Owner().Path() +
                           "' needs a tileTemplate with a FinishedLevelTile; no finished levels are listed");
        _bestStars.clear();
        return nullptr;
    }
    Engine::SceneObject& copy = Engine::Instantiate(original->Owner(), &GetTransform());
    auto* tile = copy.GetComponent<FinishedLevelTile>();
    Engine::Ref<FinishedLevelTile> ref(tile);
    _tiles.push_back(ref);
    if (Engine::Button* button = tile->Button())
        button->OnClick.Add(this, [this, ref] { OnTileClicked(ref); });
    return tile;
}

void FinishedLevelsList::OnTileClicked(const Engine::Ref<FinishedLevelTile>& tile) {
    if (const FinishedLevelTile* live = tile.Get(); live && live->Level() > 0)
        OnLevelChosen.Invoke(live->Level());
}

std::vector<FinishedLevelTile*> FinishedLevelsList::Tiles() const {
    std::vector<FinishedLevelTile*> tiles;
    for (const Engine::Ref<FinishedLevelTile>& tile : _tiles) {
        if (FinishedLevelTile* live = tile.Get())
            tiles.push_back(live);
    }
    return tiles;
}

FinishedLevelTile* FinishedLevelsList::TileOf(std::int32_t number) const {
    for (FinishedLevelTile* tile : Tiles()) {
        if (tile->Owner().ActiveSelf() && tile->Level() == number)
            return tile;
    }
    return nullptr;
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::FinishedLevelsList)
