// The engine tests' main: the layer's components are registered before any test runs.
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::RegisterEngineComponents();
    return RUN_ALL_TESTS();
}
