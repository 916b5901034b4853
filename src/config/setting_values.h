// The values of zo.cfg settings: what each kind of value accepts. Nothing
// here prints; the reader of zo.cfg warns about what is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace zedo {

// A kRange value: true, with the number in `n`, when `value` is a whole
// number (digits only) from `low` to `high`.
bool rangeValue(std::string_view value, int low, int high, int& n);
// A kCount value: the same, leading zeros allowed.
bool countValue(std::string_view value, int low, int high, int& n);
// A period line's value, "NAME DAYS" (days from `low` to `high`), read into
// `period`: null when it is one, else why not. A name that `taken` holds
// already is refused.
const char* periodValue(std::string_view value, int low, int high, const std::vector<PeriodOfPlay>& taken,
                        PeriodOfPlay& period);
// A siteurl value: true, with the address without its trailing slashes in
// `url`, when `value` is an absolute http or https URL of a host (letters,
// digits, '.', '-', a ':port', an [IPv6] address), then an optional path of
// printable ASCII without a space, quote, < > \\ ` { } | ^, '?' or '#'.
bool siteUrlValue(std::string_view value, std::string& url);
// Whether a name put after the page folder leads out of it: an absolute
// name, or ".." as one of its parts.
bool leavesFolder(std::string_view name);

}  // namespace zedo
