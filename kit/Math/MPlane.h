#pragma once
// A plane given by a point on it and its normal (not necessarily of unit length). Immutable.
#include "engine/core/Vector.h"

namespace Tessel::Scripts::Math {

class MPlane {
  public:
    MPlane(engine::Vector3 onPoint, engine::Vector3 normal) : onPoint_(onPoint), normal_(normal) {}

    engine::Vector3 onPoint() const { return onPoint_; }
    engine::Vector3 normal() const { return normal_; }
    engine::Vector3 normalPoint() const { return onPoint_ + normal_; }

  private:
    engine::Vector3 onPoint_;
    engine::Vector3 normal_;
};

}  // namespace Tessel::Scripts::Math
