// The players that zo.cfg hides: counted in every figure as before, but
// shown under no name. Their names are replaced in the records that the
// pages and the data files read, for the making of one site.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/records.h"

namespace zedo {

// Marks the players of g whose names the hide settings match
// (g.hiddenPlayers) and puts kHiddenPlayerName in place of their names in
// g.plNames and in their records, the name kept in realName for the sorts
// by name (so that every order, and so every figure, is the one of a run
// without hide). The names come back when the object goes, so that the
// periods' sites, made from the same names, hide the same players.
class HiddenPlayers {
public:
    HiddenPlayers(const HiddenNames& hidden, glblInfo& g, PlayerList& players);
    ~HiddenPlayers();
    HiddenPlayers(const HiddenPlayers&) = delete;
    HiddenPlayers& operator=(const HiddenPlayers&) = delete;

private:
    glblInfo& g_;
    std::vector<std::pair<int, std::string>> names_;  // player number, own name
};

// A warning on standard error for each hide setting of `hidden` that
// matched no player (a name mistyped hides nobody), with its line of the
// configuration file `cfgFile`.
void warnUnusedHides(const std::string& cfgFile, const HiddenNames& hidden);

}  // namespace zedo
