#include "platform/LeakCheck.h"

#ifndef __has_feature
#define __has_feature(Feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define NEMRA_LEAK_CHECKED 1
#endif

#ifdef NEMRA_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace Platform
{
#ifdef NEMRA_LEAK_CHECKED
namespace
{
int CollectName(dl_phdr_info* Info, size_t, void* Names)
{
    // The program itself has no name here.
    if (Info->dlpi_name != nullptr && Info->dlpi_name[0] != '\0')
        static_cast<std::vector<std::string>*>(Names)->emplace_back(Info->dlpi_name);
    return 0;
}
} // namespace

void KeepLoadedLibrariesForLeakCheck()
{
    // The loader's list may not be changed while it is walked: names first.
    std::vector<std::string> Names;
    dl_iterate_phdr(CollectName, &Names);
    // Reopening a loaded library without loading it marks it never to be
    // unloaded; the handle is kept on purpose.
    for (const std::string& Name : Names)
        dlopen(Name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepLoadedLibrariesForLeakCheck()
{
}
#endif
} // namespace Platform
