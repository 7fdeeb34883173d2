// The app tests' main: the game's components are registered before any test runs.
#include <gtest/gtest.h>

#include "game/GameComponents.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    RegisterGameComponents();
    return RUN_ALL_TESTS();
}
