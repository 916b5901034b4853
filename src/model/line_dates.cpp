// The time stamps of frag lines as texts, and the time between two lines.
#include "model/line_dates.h"

#include "base/dates.h"

namespace zedo {

const std::string& chardate(const glblInfo& g, int line, int mode, std::string& buffer) {
    const fragLine& fl = g.fragLines[static_cast<size_t>(line)];
    return stampText(fl.date, fl.time, mode, buffer);
}

int timediff(const glblInfo& g, int first, int last, std::string& text) {
    const fragLine& a = g.fragLines[static_cast<size_t>(first)];
    const fragLine& b = g.fragLines[static_cast<size_t>(last)];
    const int d = stampDiff(a.date, a.time, b.date, b.time);
    text = durationText(d);
    return d;
}

}  // namespace zedo
