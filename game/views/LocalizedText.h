#pragma once
// Gives the text label on its object the string table's text of a key when it wakes, so that
// scene data names its texts by key ({"type": "LocalizedText", "_key": "result.title"}) and
// the words live in assets/Strings. When the language changes, the label follows.
#include <string>

#include "engine/scene/Component.h"

class LocalizedText : public engine::Component {
    ENGINE_COMPONENT(LocalizedText)
  public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    const std::string& key() const { return _key; }

  private:
    void Show();

    std::string _key;
    int _shownGeneration = -1;
};
