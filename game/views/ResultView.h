#pragma once
// The result screen: one row per player, best rank first, created in _listRoot (whose layout
// stacks them) and removed again by Dispose; above the rows the level's number, a banner that
// says how the user did and his stars; below them the territory chart, and, once a touch may end
// the screen, "Tap to continue" beside a Retry button.
//
// With _fitToScreen the view sizes its own panel to its rows and places its parts each time the
// canvas lays out: one column on a portrait screen, the chart beside the rows on a landscape one,
// the whole panel scaled down where the screen is too small for it, and kept clear of the
// rectangles in _keepClear (the timer, the speaker button) that share its columns.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/PlayerResultModel.h"
#include "game/rules/ResultGrade.h"
#include "game/views/ResultPlayerInfoView.h"

class ResultView : public engine::Component, public engine::ILayoutElement {
    ENGINE_COMPONENT(ResultView)
  public:
    // Panel measures in layout units.
    static constexpr float kMargin = 8;         // from the screen's edges and the kept-clear rectangles
    static constexpr float kColumnWidth = 460;  // the rows' column
    static constexpr float kChartWidth = 340;   // the chart's column beside the rows (landscape)
    static constexpr float kChartHeight = 116;  // the chart under the rows (portrait)

    // Rows in ascending rank (a stable order for equal ranks); only the user's row is highlighted.
    // Clears a Retry asked for on an earlier list.
    void Setup(const std::vector<PlayerResultModel>& models);
    // The heading: "Level N", the banner and the stars of `grade`.
    void ShowHeading(int levelNumber, const ResultGrade& grade);
    // Destroys every row; safe without rows.
    void Dispose();
    // "Tap to continue" and the Retry button: hidden by Setup, shown once a touch may end the list.
    void SetContinueHintVisible(bool visible);
    bool continueHintVisible() const;
    // The Retry button was clicked since the last Setup.
    bool retryRequested() const { return _retryRequested; }

    const std::vector<engine::Ref<ResultPlayerInfoView>>& rows() const { return _playerInfoViews; }
    engine::Button* retryButton() const { return _retryButton.get(); }

    void Awake() override;
    void ApplyLayout() override;

  private:
    // A label of the heading or the footer, shrunk below its authored size where its text is
    // wider than its place (a long banner in some language); measured again only when its text
    // or its width changes.
    struct FittedLabel {
        engine::Ref<engine::TextLabel> label;
        float authoredSize = 0;
        std::string text;
        float width = -1;
    };
    void FitLabels();

    engine::Ref<engine::UiRect> _listRoot;
    engine::Ref<ResultPlayerInfoView> _playerInfoTemplate;
    engine::Ref<engine::SceneObject> _continueHint;  // optional, as are the parts below
    engine::Ref<engine::TextLabel> _levelLabel;
    engine::Ref<engine::UiRect> _title;  // the screen's name, on the level's line
    engine::Ref<engine::TextLabel> _banner;
    engine::Ref<engine::TextLabel> _stars;
    engine::Ref<engine::UiRect> _chart;
    engine::Ref<engine::Button> _retryButton;
    std::vector<engine::Ref<engine::UiRect>> _keepClear;
    bool _fitToScreen = false;
    engine::Color _winColor{1, 0.85f, 0.3f, 1};  // the banner of a win
    std::vector<engine::Ref<ResultPlayerInfoView>> _playerInfoViews;
    bool _retryRequested = false;
    std::vector<FittedLabel> _fitted;
};
