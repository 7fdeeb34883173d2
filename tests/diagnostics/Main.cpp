// The diagnostics tests' main: the layer's components are registered before any test runs.
#include <gtest/gtest.h>

#include "diagnostics/DiagnosticsComponents.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Marlow::RegisterDiagnosticsComponents();
    return RUN_ALL_TESTS();
}
