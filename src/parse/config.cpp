// Placeholder: replaced by the real implementation.
#include "zedo/parse.h"

namespace zedo {

const std::array<const char*, 6> cfgKeyWords = {"set path ", "set core ", "set head ", "set dir ",
                                                "set NoOfDaysRanked ", "set pldir "};
void readCFGfile(pathSet&, glblInfo&) {}
void setHTMLpaths(pathSet&, glblInfo&) {}

}  // namespace zedo
