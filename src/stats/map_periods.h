// The distinct players of every map period, counted in parts of the frag
// lines at the same time.
#pragma once

#include <vector>

#include "model/records.h"
#include "stats/workers.h"

namespace zedo::stats {

// For the periods of g.mapChangeIdx: when `perPeriod` is given, entry n is set
// to the number of distinct players (victims and killers) of period n; when
// `periodsOf` is given, entry p is set to the number of periods in which
// player number p appears. Both are sized here. Player numbers outside
// 0..plCount-1 are not counted.
void periodPlayers(const glblInfo& g, const Workers& w, std::vector<int>* perPeriod, std::vector<int>* periodsOf);

}  // namespace zedo::stats
