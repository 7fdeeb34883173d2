#pragma once
// One level's data as the level loop sees it: a marker that the loop only passes on. The rules
// and the presentation cast it to their own concrete record type.

namespace Tessel::Scripts::Models {

class ILevelModel {
  public:
    virtual ~ILevelModel() = default;
};

}  // namespace Tessel::Scripts::Models
