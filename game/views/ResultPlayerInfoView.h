#pragma once
// One row of the result list: ordinal rank, name, share in percent, a meter of the share in
// the player's colour, and a highlight on the user's row.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

class ResultPlayerInfoView : public engine::Component {
    ENGINE_COMPONENT(ResultPlayerInfoView)
  public:
    // Fills the row and hides the highlight.
    void Setup(int rank, const std::string& playerName, int value, engine::Color color);
    void SetHighlight(bool active);
    // "1st", "2nd", "3rd", otherwise "{n}th", in the language shown ("1位", "1.º").
    static std::string ToRankText(int rank);

  private:
    friend class ResultPlayerInfoViewTestAccess;

    engine::Ref<engine::TextLabel> _rank;
    engine::Ref<engine::TextLabel> _name;
    engine::Ref<engine::TextLabel> _value;
    engine::Ref<engine::Slider> _valueMeter;
    engine::Ref<engine::Image> _meterImage;
    engine::Ref<engine::SceneObject> _highlight;
};
