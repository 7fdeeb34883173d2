// The kit tests' main: the layer's components are registered before any test runs.
#include <gtest/gtest.h>

#include "kit/KitComponents.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Tessel::Scripts::RegisterKitComponents();
    return RUN_ALL_TESTS();
}
