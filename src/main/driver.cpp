// Placeholder: replaced by the real implementation.
#include "zedo/driver.h"

namespace zedo {

void zedostats(const std::vector<std::string>&) {}
int runZedostats(int, char**) { return 0; }

}  // namespace zedo
