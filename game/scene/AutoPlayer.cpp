#include "game/scene/AutoPlayer.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/PointerQueue.h"
#include "game/scene/GameScene.h"

void AutoPlayer::Update() {
    auto& ctx = engine::Ctx();
    GameScene* game = _game.get();
    bool shown = game && game->resultListShown();
    if (!shown) {
        _shownAt = -1;
        _stage = 0;
        return;
    }
    if (_shownAt < 0) _shownAt = ctx.time.time;
    if (ctx.time.time - _shownAt < delay) return;
    engine::Vector2 centre(ctx.screen.width * 0.5f, ctx.screen.height * 0.5f);
    // Press, hold two frames, release; try again a little later should the list still be up.
    if (_stage == 0) engine::Ctx().input().Push({engine::PointerInput::Type::Down, 0, centre});
    if (_stage == 2) engine::Ctx().input().Push({engine::PointerInput::Type::Up, 0, centre});
    _stage = (_stage + 1) % 30;
}
