#pragma once
// Shows any texture (a render texture such as the paint texture included) over its UI
// rectangle; uvRect picks the part of the texture shown (0..1 on both axes).
#include <memory>

#include "engine/core/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class RawImage : public Graphic {
    ENGINE_COMPONENT(RawImage)
  public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void Populate(UiDrawList& list, float alpha) override;
};

}  // namespace engine
