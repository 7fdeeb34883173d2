#pragma once
// Builds with AddressSanitizer only: the GL driver (Mesa's *_dri.so) that a window's context
// loads is unloaded again when the context goes, and LeakSanitizer, which reports at exit,
// can then no longer name the library of its one-off allocation, so its suppression
// ("leak:swrast_dri.so" in tests/lsan.supp) does not apply. Keeping the driver loaded keeps it
// nameable. Every other build: does nothing.
namespace engine {

void KeepGlDriverLoadedForLeakChecks();

}  // namespace engine
