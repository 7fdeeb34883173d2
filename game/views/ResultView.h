#pragma once
// The result list: one row per player, best rank first, created in _listRoot (whose layout
// stacks them) and removed again by Dispose.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/rules/PlayerResultModel.h"
#include "game/views/ResultPlayerInfoView.h"

class ResultView : public engine::Component {
    ENGINE_COMPONENT(ResultView)
  public:
    // Rows in ascending rank (a stable order for equal ranks); only the user's row is highlighted.
    void Setup(const std::vector<PlayerResultModel>& models);
    // Destroys every row; safe without rows.
    void Dispose();
    // "Tap to continue" under the list: hidden by Setup, shown once a touch may dismiss the list.
    void SetContinueHintVisible(bool visible);
    bool continueHintVisible() const;

    const std::vector<engine::Ref<ResultPlayerInfoView>>& rows() const { return _playerInfoViews; }

  private:
    engine::Ref<engine::UiRect> _listRoot;
    engine::Ref<ResultPlayerInfoView> _playerInfoTemplate;
    engine::Ref<engine::SceneObject> _continueHint;  // optional
    std::vector<engine::Ref<ResultPlayerInfoView>> _playerInfoViews;
};
