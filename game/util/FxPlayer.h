#pragma once
// A fixed-size pool of particle effect views made from one template. A play takes an idle view,
// or takes over the oldest playing one when all are busy, places it, optionally tints it, plays
// it to the end and puts it back.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "kit/Views/FxView.h"

class FxPlayer {
  public:
    using FxView = Tessel::Scripts::Views::FxView;

    FxPlayer(engine::Transform* root, FxView* fxTemplate, int poolNum = 5);

    FxPlayer& Initialize();
    engine::StepRoutine CoPlay(engine::Vector3 position, std::optional<engine::Color> color = std::nullopt);
    void Dispose();

    size_t idleCount() const { return _pool.size(); }
    size_t playingCount() const { return _playList.size(); }
    // The view of the i-th running play, oldest first.
    FxView* playing(size_t i) const { return _playList[i].view.get(); }

  private:
    // A running play. The ticket tells a play's own entry from a newer one of the same view: a
    // play whose entry is gone when its view's routine ends was taken over and leaves the pool
    // and the play list alone.
    struct PlayEntry {
        engine::Ref<FxView> view;
        uint64_t ticket = 0;
    };

    FxView* GetFxView();
    void ReleaseFxView(FxView* fx);

    engine::Ref<engine::Transform> _root;
    engine::Ref<FxView> _template;
    int _poolNum;
    std::vector<engine::Ref<FxView>> _pool;  // idle views; the back is the top of the stack
    std::vector<PlayEntry> _playList;        // running plays, oldest first
    uint64_t _nextTicket = 0;
};
