#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRect.h"
#include "ui/FinishedLevelTile.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// The levels the player has finished, below the map's markers: lines of `Columns` tiles, the
/// newest line on top and level 1 at the bottom left, each tile with the level's best stars; a tap
/// on a tile raises OnLevelChosen with its number.
///
/// The band this component sits on is the lower part of the map's scroll content: Show makes the
/// content taller by the band's height and the markers' area keeps the height of the view, so the
/// map opens on the markers as before and a finger pulls the finished levels up into sight. Only the
/// lines in sight have tiles, a few copies of `tileTemplate` rebound as the content moves, so a list
/// of a hundred levels costs what a screenful does; while the content is still nothing changes and
/// nothing is drawn anew.
class FinishedLevelsList : public Engine::Component {
public:
    /// Tiles per line.
    static constexpr std::int32_t Columns = 4;
    /// Horizontal distance between neighbouring tiles' centres, canvas units.
    static constexpr float ColumnSpacing = 230.0f;
    /// Height of one line of tiles, stars included, canvas units.
    static constexpr float LineHeight = 270.0f;
    /// Room above the top line for the heading, canvas units.
    static constexpr float HeaderHeight = 170.0f;
    /// Room under the bottom line, canvas units.
    static constexpr float BottomPadding = 60.0f;

    /// Raised with the number of the finished level tapped.
    Engine::Event<std::int32_t> OnLevelChosen;

    /// Lists levels 1 to `bestStars.size()`, level n with `bestStars[n - 1]` stars; an empty list
    /// hides the band and leaves the content the size of the view (nothing to scroll).
    void Show(std::vector<std::int32_t> bestStars);
    /// Levels listed.
    std::int32_t Count() const { return static_cast<std::int32_t>(_bestStars.size()); }
    /// Height the band takes under the markers, canvas units (0 for an empty list).
    float BandHeight() const;
    /// Centre of level `number`'s tile in the band, canvas units from the band's bottom centre.
    static glm::vec2 TilePosition(std::int32_t number);
    /// The tiles made so far, shown or not (tests and the screenshot tools read them).
    std::vector<FinishedLevelTile*> Tiles() const;
    /// The tile showing level `number`, or nullptr when that level is out of sight.
    FinishedLevelTile* TileOf(std::int32_t number) const;
    /// The scroll view that moves the list.
    Engine::ScrollView* Scroll() const { return scroll.Get(); }

    static void Describe(Engine::FieldList<FinishedLevelsList>& fields);

protected:
    /// Rebinds the tiles when the lines in sight have changed.
    void LateUpdate() override;

private:
    // Gives the lines in sight their tiles when they differ from the last bound ones.
    void Refresh();
    // A tile for slot `slot`, made from the template when the pool is that short (nullptr when
    // the template is missing).
    FinishedLevelTile* TileAt(std::size_t slot);
    void OnTileClicked(const Engine::Ref<FinishedLevelTile>& tile);

    /// The scroll view whose content holds the markers' area and this band.
    Engine::Ref<Engine::ScrollView> scroll;
    /// The part of the content that holds the markers and the play button; kept the view's height.
    Engine::Ref<Engine::UiRect> markersArea;
    /// One tile, copied for the lines in sight.
    Engine::Ref<FinishedLevelTile> tileTemplate;

    std::vector<std::int32_t> _bestStars;
    std::vector<Engine::Ref<FinishedLevelTile>> _tiles;
    // Lines bound last, counted from the bottom (0 holds levels 1 to Columns); first > last: none.
    std::int32_t _firstLine = 0;
    std::int32_t _lastLine = -1;
    bool _bound = false;
};

}  // namespace Game::UI
