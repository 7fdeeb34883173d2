// The ads tests' main: the layer's components are registered before any test runs.
#include <gtest/gtest.h>

#include "ads/AdsComponents.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Plover::RegisterAdsComponents();
    return RUN_ALL_TESTS();
}
