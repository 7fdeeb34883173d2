#pragma once
// A filled UI rectangle: the graphic colour, times its texture when it has one.
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
  public:
    std::shared_ptr<Texture> texture;  // null: plain colour

    void Populate(UiDrawList& list, float alpha) override;
};

}  // namespace engine
