/*
 * Boots a whole game for a test and steps it at a fixed 1/60 s per frame. Start builds the
 * backend, the context and the scene in that order, applies the fixture's settings while the
 * scene's hooks are held back, then wakes the tree and creates the loop. The stepping methods use
 * that context and loop, so they need a successful Start first, and they measure their limits in
 * game time.
 */
#include "GameFixture.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Scene.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/AutoPlayer.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"

// Turns the screen's drawing on or off for each frame, after the frame's game work and before
// its rendering.
class ScreenDrawing : public engine::EngineSystem {
  public:
    static constexpr int kEvery = 15;
    explicit ScreenDrawing(engine::EngineContext& ctx) : _ctx(ctx) {}
    GameRun::ScreenDraws draws = GameRun::ScreenDraws::Sometimes;
    bool next = false;
    void AfterTweens(float) override {
        // With kEvery at 15, Sometimes draws the frames counted 15, 30, 45 and so on.
        bool on = draws == GameRun::ScreenDraws::EveryFrame ||
                  (draws == GameRun::ScreenDraws::Sometimes && _ctx.time.frameCount % kEvery == 0);
        // A requested frame wins over every mode, Never included, and the request lasts for one
        // frame only.
        on = on || next;
        next = false;
        if (_ctx.hasGraphicsDevice()) _ctx.render().SetScreenDrawEnabled(on);
    }

  private:
    engine::EngineContext& _ctx;
};

// The mode is stored in the fixture as well, because there is no drawing system before Start,
// which copies it over.
void GameRun::SetScreenDraws(ScreenDraws draws) {
    screenDraws = draws;
    if (drawing) drawing->draws = draws;
}

void GameRun::DrawNextFrame() {
    if (drawing) drawing->next = true;
}

bool GameRun::Start(uint64_t seed, std::vector<std::shared_ptr<Tessel::Scripts::Models::ILevelModel>> levels,
                    bool autoplay, int width, int height) {
    backend = engine::Backend::CreateHeadless(width, height);
    if (!backend) return false;
    ctx = std::make_unique<engine::EngineContext>(seed);
    ctx->log.SetMuted(true);
    if (!backend->Install(*ctx)) return false;
    drawing = &ctx->Attach(std::make_unique<ScreenDrawing>(*ctx));
    drawing->draws = screenDraws;
    auto& scene = ctx->scene();
    // The hooks stay held back until the levels and settings below are in place, so that
    // components wake up with them already set.
    scene.SetHooksSuspended(true);
    engine::DataError error;
    engine::SceneObject* root = engine::DataLoader::LoadIntoScene("scene", nullptr, &error);
    if (!root) return false;
    game = root->GetComponentInChildren<GameScene>(true);
    vc = root->GetComponentInChildren<ViewController>(true);
    if (!game || !vc) return false;
    if (!levels.empty()) game->OverrideLevelModels(std::move(levels));
    game->SetUserAutoplay(autoplay);
    game->SetColorBlindForRun(colorBlind);
    game->SetReducedMotionForRun(reducedMotion);
    game->SetKeepProgress(keepProgress);
    game->SetTitleCard(titleCard);
    if (autoplay) game->sceneObject().AddComponent<AutoPlayer>()->SetGame(game);
    scene.SetHooksSuspended(false);
    scene.WakeTree(*root);
    loop = std::make_unique<engine::FrameLoop>(*ctx);
    return true;
}

Presenter* GameRun::presenter() const {
    return game ? game->presenter() : nullptr;
}

bool GameRun::RunLevels(int levels, float maxSeconds) {
    double end = ctx->time.time + maxSeconds;
    while (ctx->time.time < end) {
        loop->RunFrame(1.0f / 60.0f);
        // The count is compared as it stands, not from the call on: with one level already
        // counted, asking for 1 returns after a single frame.
        if (presenter() && presenter()->levelsEnded() >= levels) return true;
    }
    return false;
}

std::shared_ptr<Tessel::Scripts::Models::ILevelModel> Level(const std::string& layout, int players,
                                                            bool randomUser, int seconds) {
    return std::make_shared<LevelModel>(layout, static_cast<uint32_t>(players), randomUser, seconds);
}

bool GameRun::RunUntil(float seconds, const std::function<bool()>& done) {
    const double end = ctx->time.time + seconds;
    while (ctx->time.time < end) {
        if (done()) return true;
        loop->RunFrame(1.0f / 60.0f);
    }
    // The last frame may have made the condition true, so it is asked once more; with 0 seconds it
    // is asked without running a frame.
    return done();
}

bool GameRun::Playing() const {
    Presenter* p = presenter();
    return p && p->isStarted() && game->rule() && game->rule()->isPlayingLevel();
}

PlayerView* GameRun::UserBall() const {
    Presenter* p = presenter();
    if (!p || p->allPlayerViews().empty()) return nullptr;
    return p->allPlayerViews().front().get();
}
