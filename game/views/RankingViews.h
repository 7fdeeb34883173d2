#pragma once
// The live ranking bar: one name plate per player in a staircase (rank 1 at the top left, each
// lower rank one row further down and a step further right). A reorder glides every plate to
// its new place at once, each taking |dy| / 100 seconds, while the rank numbers change at once.
// With _sideStep, plates that would pass over others step aside first: they slide out to a
// lane beside the staircase, climb or fall there while the others move, and slide back in once
// every plate has arrived, so that no two plates overlap on the way; a plate that would pass
// another in the side lane too fades out where it is and in again at its place.
// On a landscape screen where the staircase would take more than a quarter of the height, the
// plates stand in one row along the top instead (rank 1 at the left; made smaller when the row
// would reach the timer), and a plate that moves fades out and in again at its new place.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Guid.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/UiRect.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/rules/PlayerData.h"
#include "game/rules/PlayerResultModel.h"
#include "game/views/NamePlateView.h"

class RankingViews : public engine::Component {
    ENGINE_COMPONENT(RankingViews)
  public:
    // Creates a plate per player (in list order) and lays them out at once in that order.
    void Initialize(const std::vector<std::shared_ptr<PlayerData>>& ranking);
    // Starts the reorder animation to the given order (first = rank 1), from where the plates are.
    void PlaySort(const std::vector<PlayerResultModel>& ranking);
    // One player's plate swells and settles again: his rank changed. Calm, it only flashes
    // brighter and back, without moving.
    void Pulse(const engine::Guid& guid, bool calm = false);
    // Lays the plates out for the screen as it is now: the staircase or the row. A change of
    // layout stops a reorder and puts every plate at its place at once.
    void FitScreen();
    bool inRow() const { return _inRow; }
    // How far below the bar's top its plates reach once at their places (layout units, unscaled).
    float LayoutHeight() const;
    // Stops any reorder and destroys every plate.
    void Dispose();
    void OnDestroy() override;

    NamePlateView* FindPlate(const engine::Guid& guid) const;
    size_t plateCount() const { return _namePlates.size(); }
    float height() const { return _height; }
    const engine::Sequence& sortAnimation() const { return _sortAnimation; }

  private:
    // The anchored position of the zero-based place `rank` among totalPlayerCount plates.
    engine::Vector2 GetPosition(int rank, int totalPlayerCount) const;
    float RowGap() const;
    // The x of the lane beside the staircase, clear of every plate in it.
    float SideLaneX(const engine::UiRect* plate, int totalPlayerCount) const;
    void Sort(const std::vector<std::shared_ptr<PlayerData>>& ranking);
    engine::Sequence GenerateSortAnimateSequence(const std::vector<PlayerResultModel>& ranking);

    engine::Ref<NamePlateView> _namePlateTemplate;
    std::vector<std::pair<engine::Guid, engine::Ref<NamePlateView>>> _namePlates;  // in creation order
    float _maxStepWidth = 100;
    float _padding = 10;
    float _height = 0;
    float _width = 0;
    bool _sideStep = false;
    float _rowRightMargin = 150;  // layout units the row keeps free at the right (the timer)
    bool _inRow = false;
    std::vector<engine::Guid> _order;  // the plates' last order, rank 1 first
    engine::Sequence _sortAnimation;
    engine::Tween _pulse;
    engine::Ref<engine::UiRect> _pulsed;
    int _userRank = 0;  // the user's rank last told (0: none yet this level)

  public:
    static constexpr float kSideStepSeconds = 0.2f;  // each slide out of and back into the staircase
};
