// Periods of play: the last days of the log, each made into a site of its
// own. A period is the longest run of frag lines at the end of the log whose
// day is at least the day of the last frag line minus the period's days less
// one; a line of an earlier day ends it, so a clock that steps back cannot
// pull old lines in.
#pragma once

#include "model/records.h"

namespace zedo {

// The first frag line of the last `days` days of the log of g (which holds at
// least one frag line).
int periodStart(const glblInfo& g, const Settings& settings, int days);

// The periods of the settings into g.periods, each with its firstLine and
// lineCount in g's frag lines.
void findPeriods(const Settings& settings, glblInfo& g);

// g without its log (no frag lines, names or spellings; the reader's counts
// and texts cleared): the settings and dates of the run, which every period's
// site shares with the whole log's.
glblInfo periodBase(glblInfo& g);

// The records of period `k` of g as a log holding only its frag lines would
// give them, into `out` (made from periodBase): the lines in order, players
// and maps numbered by their first appearance in the period and named as
// spelled there, the counts, first and last frag and uptime. Every line counts as one line of that log. A period of
// the whole log has the whole log's numbers and names: its frag lines are
// then lent to `out`, not copied, until periodDone gives them back.
void periodRecords(glblInfo& g, int k, glblInfo& out);
// Gives back the frag lines that periodRecords lent to `out`, if it did.
void periodDone(glblInfo& g, glblInfo& out);

}  // namespace zedo
