// LeakSanitizer reads the stacks of leaks when the process ends. A window's GL context loads
// Mesa's software driver and unloads it when SDL closes the window's display, so the driver's
// own one-off allocations (suppressed by its name in lsan.supp) would show up as leaks of an
// unknown module. The headless GL device is made once per process and never closed: making it
// before the first window keeps the driver loaded to the end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Backend.h"

namespace {

class KeepGlDriverLoaded : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) engine::Backend::CreateHeadless(16, 16);
    }
};

[[maybe_unused]] ::testing::Environment* const kKeepGlDriverLoaded =
    ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

}  // namespace
