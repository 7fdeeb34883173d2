/*
 * Pins the GL driver in memory by walking the shared objects loaded at the moment of the call, so
 * a call made before the driver is loaded pins nothing.
 */
#include "engine/platform/LeakCheckSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PA_ADDRESS_SANITIZER 1
#endif

#ifdef PA_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {

void KeepGlDriverLoadedForLeakChecks() {
#ifdef PA_ADDRESS_SANITIZER
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // The length test keeps name + n - 7 inside the string.
            size_t n = name ? std::strlen(name) : 0;
            // Already loaded (RTLD_NOLOAD); RTLD_NODELETE keeps it so until the process ends.
            if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero continues the walk.
            return 0;
        },
        nullptr);
#endif
}

}  // namespace engine
