// Placeholder: replaced by the real implementation.
#include "zedo/parse.h"

namespace zedo {

int FieldLookup::find(int, std::string_view) { return -1; }
int lookupName(int, std::string_view) { return -1; }
void ripLogline(std::string_view, fragLine&, RipNames&, int, FieldLookup&) {}

}  // namespace zedo
