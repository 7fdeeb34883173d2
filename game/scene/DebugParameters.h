#pragma once
// Settings for debugging that travel with the scene references; none yet. A record, so that
// the scene file can carry it ("_debugParameters": {}).
#include "engine/scene/Fields.h"

class DebugParameters {
  public:
    static void DescribeFields(engine::FieldList<DebugParameters>&) {}
};
