// The settings panel on the real scene: it opens from the top UI by touch and by keyboard,
// stops the level while open, takes every press (none is a shot), changes each setting at once
// and keeps it in the settings document, so that a new run starts with it. The web page's
// mirror gets the same rows, and its changes come back through the same path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "../presentation/GameFixture.h"
#include "engine/platform/KeyQueue.h"
#include "engine/platform/PageControls.h"
#include "engine/platform/PointerQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/TextLabel.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameData.h"
#include "game/rules/Theme.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/settings/AccessSettings.h"
#include "game/settings/SettingsDocument.h"
#include "game/sound/SoundSettings.h"
#include "game/views/SettingsPanelView.h"
#include "support/TempFolder.h"

using namespace engine;
using Row = SettingsRows::Row;

namespace {

// Each test keeps its settings file in a folder of its own.
struct SettingsPanel : ::testing::Test {
    support::TempFolder config{"settings-panel"};
    std::unique_ptr<GameRun> run;

    void SetUp() override {
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", config.path().c_str(), 1), 0);
        Restart();
    }
    void Restart() {
        run = std::make_unique<GameRun>();
        ASSERT_TRUE(run->Start(3, {Level("Arena01", 3, false, 20)}, /*autoplay=*/false));
        for (int i = 0; i < 300 && !(run->presenter() && run->presenter()->isStarted()); ++i) Frames(1);
        ASSERT_TRUE(run->presenter()->isStarted());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) run->loop->RunFrame(1.0f / 60.0f);
    }
    SettingsPanelView* panel() const { return run->ctx->scene().FindComponent<SettingsPanelView>(); }
    static Vector2 Centre(UiRect* r) {
        Vector3 c[4];
        r->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    void Tap(Vector2 p) {
        run->ctx->input().Push({PointerInput::Type::Down, 0, p});
        Frames(1);
        run->ctx->input().Push({PointerInput::Type::Up, 0, p});
        Frames(1);
    }
    void Key(engine::Key k, bool shift = false) {
        run->ctx->keys().Push({k, shift});
        Frames(1);
    }
    UiRect* SettingsButton() const { return run->ctx->scene().Find("Scene/Canvas/SettingsButton")->uiRect(); }
    std::string Value(Row row) const { return panel()->rows()->Value(row); }
    const SettingsDocument::Sections& Stored() const { return run->game->settings()->values(); }
};

}  // namespace

// A tap on the settings button opens the panel in the top UI; while it is open the level's
// clock and its balls stand still, and presses on the rows, the panel and the backdrop are
// never a shot; a tap beside the panel closes it and the level goes on.
TEST_F(SettingsPanel, OpensByTapStopsTheLevelAndNoTapIsAShot) {
    SettingsPanelView* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isOpen());
    const Vector2 button = Centre(SettingsButton());
    EXPECT_GT(button.y, run->ctx->screen.height * 0.75f) << "the button is in the top UI";
    Tap(button);
    ASSERT_TRUE(p->isOpen());

    PlayerView* user = run->UserBall();
    ASSERT_NE(user, nullptr);
    const float timer = run->presenter()->timer();
    const Vector3 ball = user->GetBodyTransform()->position();
    // A long drag across the whole screen, then taps on a row, a step button and the panel.
    const Vector2 from{run->ctx->screen.width * 0.5f, run->ctx->screen.height * 0.3f};
    run->ctx->input().Push({PointerInput::Type::Down, 0, from});
    Frames(2);
    run->ctx->input().Push({PointerInput::Type::Move, 0, {from.x, from.y - 300}});
    Frames(2);
    run->ctx->input().Push({PointerInput::Type::Up, 0, {from.x, from.y - 300}});
    Frames(2);
    ASSERT_TRUE(p->isOpen()) << "a drag over the panel closed it";
    Tap(Centre(p->rowRect(static_cast<int>(Row::Volume))));
    Tap(Centre(p->stepRect(static_cast<int>(Row::Volume), -1)));
    Frames(120);
    EXPECT_EQ(run->presenter()->timer(), timer) << "the level's time ran on under the panel";
    EXPECT_EQ(user->GetBodyTransform()->position(), ball);
    EXPECT_EQ(user->shotCount(), 0);

    Tap({run->ctx->screen.width * 0.5f, 4});  // on the backdrop, below the panel
    EXPECT_FALSE(p->isOpen());
    Frames(30);
    EXPECT_LT(run->presenter()->timer(), timer) << "the level did not go on";
    EXPECT_EQ(user->shotCount(), 0) << "the tap that closed the panel was a shot";
}

// Every row by touch: a tap on the row steps it on, its ◀ and ▶ step back and on, and the
// change is shown and stored at once.
TEST_F(SettingsPanel, EveryRowChangesByTouchAndIsStoredAtOnce) {
    SettingsPanelView* p = panel();
    Tap(Centre(SettingsButton()));
    ASSERT_TRUE(p->isOpen());
    auto tapRow = [&](Row row) { Tap(Centre(p->rowRect(static_cast<int>(row)))); };
    auto tapStep = [&](Row row, int step) { Tap(Centre(p->stepRect(static_cast<int>(row), step))); };

    tapRow(Row::Sound);  // one tap mutes, as the speaker button does
    EXPECT_TRUE(run->game->soundSettings()->muted());
    EXPECT_TRUE(Stored().sound.muted);
    EXPECT_TRUE(run->ctx->scene().Find("Scene/Canvas/SpeakerButton/Cross")->activeSelf())
        << "the speaker button does not show the sound off";
    tapStep(Row::Volume, -1);
    tapStep(Row::Volume, -1);
    tapStep(Row::Volume, 1);
    EXPECT_FLOAT_EQ(Stored().sound.volume, 0.9f);
    EXPECT_EQ(Value(Row::Volume), "90%");
    for (Row row : {Row::Effects, Row::Music, Row::Vibration}) tapRow(row);
    EXPECT_FALSE(Stored().sound.effects);
    EXPECT_FALSE(Stored().sound.music);
    EXPECT_FALSE(Stored().sound.vibration);
    tapStep(Row::ColorBlind, -1);  // round: off goes back to the last mode
    EXPECT_EQ(Stored().access.colorBlind, Theme::ColorBlindMode::BlueYellow);
    EXPECT_EQ(GameData::Current().theme().colorBlindMode(), Theme::ColorBlindMode::BlueYellow);
    const bool motion = run->game->accessSettings()->reducedMotion();
    tapRow(Row::ReducedMotion);
    EXPECT_EQ(run->game->accessSettings()->reducedMotion(), !motion);
    tapStep(Row::TextSize, 1);
    EXPECT_EQ(Stored().access.textSize, 125);
    EXPECT_FLOAT_EQ(run->ctx->canvas().textScale, 1.25f);
    tapStep(Row::Language, 1);
    tapStep(Row::Language, 1);  // auto, en, ja
    EXPECT_EQ(Stored().language.code, "ja");
    EXPECT_EQ(GameData::Current().strings().language(), "ja");
    EXPECT_EQ(Value(Row::Sound), "オフ") << "the panel shows the new language at once";
    EXPECT_EQ(SettingsDocument::Sections{}.access.textSize, 100);
    tapRow(Row::Close);
    EXPECT_FALSE(p->isOpen());
}

// The keyboard alone: Tab reaches the settings button and Enter opens the panel; Tab and the
// arrows move between rows, left and right change a value, Enter steps it on, Escape closes
// without ending the game. Every choice is kept for the next run (a restart reads the
// settings document) and shown from its start.
TEST_F(SettingsPanel, KeyboardDrivesEveryRowAndARestartKeepsEachChoice) {
    SettingsPanelView* p = panel();
    Key(engine::Key::Tab);
    EXPECT_TRUE(run->ctx->keys().escapeTaken) << "Escape would end the game instead of leaving the button";
    Key(engine::Key::Enter);
    ASSERT_TRUE(p->isOpen());
    EXPECT_EQ(p->focus(), 0);
    EXPECT_TRUE(run->ctx->keys().escapeTaken);

    Key(engine::Key::Space);  // sound off
    Key(engine::Key::Down);
    Key(engine::Key::Left);
    Key(engine::Key::Left);  // volume 80 %
    Key(engine::Key::Tab);
    Key(engine::Key::Enter);  // effects off
    Key(engine::Key::Down);
    Key(engine::Key::Down);
    Key(engine::Key::Enter);  // vibration off; music stays on
    Key(engine::Key::Down);
    Key(engine::Key::Right);  // colour-blind red-green
    Key(engine::Key::Down);
    Key(engine::Key::Enter);  // reduced motion: the opposite of the system's
    Key(engine::Key::Down);
    Key(engine::Key::Right);
    Key(engine::Key::Right);  // text 150 %
    Key(engine::Key::Down);
    Key(engine::Key::Left);  // language: round to the last table, Spanish
    EXPECT_EQ(p->focus(), static_cast<int>(Row::Language));
    Key(engine::Key::Tab, /*shift=*/true);
    EXPECT_EQ(p->focus(), static_cast<int>(Row::TextSize));
    Key(engine::Key::Up);
    Key(engine::Key::Up);
    Key(engine::Key::Up);
    Key(engine::Key::Up);
    EXPECT_EQ(p->focus(), static_cast<int>(Row::Music));
    Key(engine::Key::Escape);
    EXPECT_FALSE(p->isOpen());
    EXPECT_FALSE(run->ctx->keys().escapeTaken) << "Escape no longer ends the game";

    const bool reduced = run->game->accessSettings()->reducedMotion();
    Restart();
    const SettingsDocument::Sections& s = Stored();
    EXPECT_TRUE(s.sound.muted);
    EXPECT_TRUE(run->game->soundSettings()->muted());
    EXPECT_FLOAT_EQ(s.sound.volume, 0.8f);
    EXPECT_FALSE(s.sound.effects);
    EXPECT_TRUE(s.sound.music);
    EXPECT_FALSE(s.sound.vibration);
    EXPECT_EQ(s.access.colorBlind, Theme::ColorBlindMode::RedGreen);
    EXPECT_EQ(GameData::Current().theme().colorBlindMode(), Theme::ColorBlindMode::RedGreen);
    EXPECT_EQ(run->game->accessSettings()->reducedMotion(), reduced);
    EXPECT_EQ(s.access.textSize, 150);
    EXPECT_FLOAT_EQ(run->ctx->canvas().textScale, 1.5f);
    EXPECT_EQ(s.language.code, "es");
    EXPECT_EQ(GameData::Current().strings().language(), "es");
    EXPECT_EQ(panel()->rows()->Value(Row::Sound), "No");
}

// The web page's mirror: one labelled control per row with its choices, in the language shown,
// and the open state; what the page's controls change comes back as a change of the setting.
TEST_F(SettingsPanel, PageMirrorListsLabelledControlsAndItsChangesApply) {
    auto mirrored = [] { return nlohmann::json::parse(MirroredPageControls()); };
    nlohmann::json m = mirrored();
    EXPECT_FALSE(m["open"].get<bool>());
    EXPECT_EQ(m["button"], "Settings");
    ASSERT_EQ(m["rows"].size(), size_t(SettingsRows::kCount));
    for (const auto& row : m["rows"]) EXPECT_FALSE(row["label"].get<std::string>().empty()) << row.dump();
    EXPECT_EQ(m["rows"][static_cast<int>(Row::TextSize)]["choices"],
              nlohmann::json::array({"100%", "125%", "150%"}));

    PageControlChanged(-1, 1);
    EXPECT_TRUE(panel()->isOpen());
    EXPECT_TRUE(mirrored()["open"].get<bool>());
    PageControlChanged(static_cast<int>(Row::TextSize), 2);
    EXPECT_EQ(Stored().access.textSize, 150);
    PageControlChanged(static_cast<int>(Row::Volume), 3);
    EXPECT_FLOAT_EQ(Stored().sound.volume, 0.3f);
    PageControlChanged(-2, static_cast<int>(Row::Volume));
    EXPECT_EQ(panel()->focus(), static_cast<int>(Row::Volume));
    PageControlChanged(static_cast<int>(Row::Volume), 11);  // no such choice: nothing changes
    EXPECT_FLOAT_EQ(Stored().sound.volume, 0.3f);
    m = mirrored();
    EXPECT_EQ(m["rows"][static_cast<int>(Row::Volume)]["choice"], 3);
    EXPECT_EQ(m["focus"], static_cast<int>(Row::Volume));
    PageControlChanged(static_cast<int>(Row::Close), 0);
    EXPECT_FALSE(panel()->isOpen());
}

// In each language the panel and its buttons are drawn with no glyph missing from the fonts
// (the settings and speaker buttons' symbols, the step arrows, the Japanese texts).
TEST_F(SettingsPanel, EveryLanguageDrawsThePanelWithNoMissingGlyph) {
    SettingsPanelView* p = panel();
    PageControlChanged(-1, 1);
    ASSERT_TRUE(p->isOpen());
    const auto& choices = SettingsRows::LanguageChoices();
    for (int i = 1; i < static_cast<int>(choices.size()); ++i) {
        PageControlChanged(static_cast<int>(Row::Language), i);
        Frames(2);
        EXPECT_EQ(GameData::Current().strings().language(), choices[i]);
        for (TextLabel* label :
             run->ctx->scene().Find("Scene/Canvas")->GetComponentsInChildren<TextLabel>()) {
            ASSERT_NE(label->resolvedFont(), nullptr);
            EXPECT_TRUE(label->resolvedFont()->missingGlyphs().empty())
                << choices[i] << ": " << label->sceneObject().name() << " \"" << label->text << "\"";
        }
    }
}
