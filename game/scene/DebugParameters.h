#pragma once
// An empty settings record handed from the scene entry to the presentation, which keeps it.
#include "engine/scene/Fields.h"

struct DebugParameters {
    static void DescribeFields(engine::FieldList<DebugParameters>&) {}
};
