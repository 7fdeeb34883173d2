#pragma once
// One plate of the live ranking bar: rank number, player name and a colour swatch.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

class NamePlateView : public engine::Component {
    ENGINE_COMPONENT(NamePlateView)
  public:
    void Initialize(engine::Guid playerGuid, const std::string& playerName, engine::Color color);
    // The rank label shows `rank` in plain decimal.
    void SetRank(int rank);
    // The user's own plate stands out: a light plate with dark lettering.
    void SetHighlight(bool on);
    bool highlighted() const { return _highlighted; }

    const engine::Guid& playerGuid() const { return _playerGuid; }
    // Cached by Initialize; null when the plate's transform is not a UI rectangle.
    engine::UiRect* rectTransform() const { return _rectTransform.get(); }

  private:
    engine::Ref<engine::TextLabel> _rank;
    engine::Ref<engine::TextLabel> _name;
    engine::Ref<engine::Image> _image;
    engine::Guid _playerGuid;
    bool _highlighted = false;
    engine::Ref<engine::UiRect> _rectTransform;
};
