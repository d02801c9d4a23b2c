#include "GLDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace hv::test {

namespace {

int collectThreadLocal(dl_phdr_info* info, size_t, void* out) {
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_TLS) {
            static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            break;
        }
    }
    return 0;
}

} // namespace

void keepThreadLocalLibrariesLoaded() {
    // Opened after the walk: the walk holds the loader's lock.
    std::vector<std::string> names;
    dl_iterate_phdr(collectThreadLocal, &names);
    for (const std::string& name : names) {
        // An open with RTLD_NODELETE marks the already loaded library as never unloaded; the reference it
        // takes is given back at once.
        if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
}

} // namespace hv::test
