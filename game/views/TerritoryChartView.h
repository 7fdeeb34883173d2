#pragma once
// A small line chart of every player's share of the ground over a level, in the players'
// colours, drawn under the result list. The y axis runs from 0 to the next ten above the
// largest share (at most 100), so that close races stay readable; the user's line is drawn thicker and last.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

class LevelStats;
namespace engine {
class TextLabel;
}

class TerritoryChartView : public engine::Graphic {
    ENGINE_COMPONENT(TerritoryChartView)
  public:
    struct Series {
        engine::Color color;
        bool isUser = false;
        std::vector<engine::Vector2> points;  // (seconds, share in percent)
    };

    // Takes the level's territory samples; an empty timeline draws only the frame.
    void SetTimeline(const LevelStats& stats);
    void Clear();

    const std::vector<Series>& series() const { return _series; }
    float duration() const { return _duration; }
    // The share at the top of the y axis.
    int topShare() const { return _topShare; }

    void Populate(engine::UiDrawList& list, float alpha) override;

  private:
    engine::Ref<engine::TextLabel> _topLabel;   // shows the top share, "30%"
    engine::Ref<engine::TextLabel> _timeLabel;  // shows the level's length, "60 s"
    float _lineWidth = 4;
    engine::Color _gridColor{1, 1, 1, 0.18f};

    std::vector<Series> _series;
    float _duration = 0;
    int _topShare = 10;
};
