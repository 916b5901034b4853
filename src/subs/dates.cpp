// Placeholder: replaced by the real implementation.
#include "zedo/subs.h"

namespace zedo {

// Gives fixed results that do not depend on the arguments: empty strings, zero differences, and
// from chardate and stampText the caller's own buffer, unchanged, which must outlive the returned
// reference.
std::string filedate(const std::string&, int) { return {}; }
std::string formatDate(std::int64_t, int) { return {}; }
const std::string& chardate(const glblInfo&, int, int, std::string& buffer) { return buffer; }
const std::string& stampText(int32_t, int32_t, int, std::string& buffer) { return buffer; }
int timediff(const glblInfo&, int, int, std::string&) { return 0; }
int stampDiff(int32_t, int32_t, int32_t, int32_t) { return 0; }
std::string durationText(int) { return {}; }

}  // namespace zedo
