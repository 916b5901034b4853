// Placeholder: replaced by the real implementation.
#include "zedo/parse.h"

namespace zedo {

const std::array<const char*, 1> keyline = {"<!--Zedo "};
const std::array<const char*, 39> keylist = {};
void ReadHeaderInsertData(const std::string&, std::FILE*, pathSet&, glblInfo&, PlayerList&) {}
void KeyLineInterpretation(std::string_view, std::FILE*, pathSet&, glblInfo&, PlayerList&) {}

}  // namespace zedo
