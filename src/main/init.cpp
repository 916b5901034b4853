// `zedostats --init [DIR]`: lays out a new site folder.
#include <cstdio>

#include "zedo/diag.h"
#include "zedo/driver.h"

namespace zedo {

void initSite(const std::vector<std::string>& args) {
    (void)args;
    diagnose("--init: not built yet");
    throw Fatal{1};
}

}  // namespace zedo
