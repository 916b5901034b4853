// The hidden players: their names out of the records that the site shows.
#include "stats/hidden_players.h"

#include "base/diag.h"
#include "model/cfg_settings.h"

namespace zedo {

// An empty `hidden` leaves every name as it was, and the object then has nothing to restore.
HiddenPlayers::HiddenPlayers(const HiddenNames& hidden, glblInfo& g, PlayerList& players) : g_(g) {
    g.hiddenPlayers.clear();
    if (hidden.empty()) return;
    const size_t n = g.plNames.size();
    for (size_t i = 0; i < n; ++i) {
        if (!hidden.hides(g.plNames[i])) continue;
        // The flags are sized at the first match, so `hiddenPlayers` stays empty when no name
        // matches.
        if (g.hiddenPlayers.empty()) g.hiddenPlayers.assign(n, 0);
        g.hiddenPlayers[i] = 1;
        // The own name must be saved before the next line overwrites it, as the destructor
        // restores from this copy.
        names_.emplace_back(static_cast<int>(i), g.plNames[i]);
        g.plNames[i] = kHiddenPlayerName;
    }
    if (names_.empty()) return;
    for (plyrInfo* p : players) {
        if (!p || !isHiddenPlayer(g, p->index)) continue;
        p->detail.extra().realName = std::move(p->name);
        p->name = kHiddenPlayerName;
    }
}

// Gives back only the names in `g.plNames`. It writes through the reference `g_`, so `g` must
// outlive this object.
HiddenPlayers::~HiddenPlayers() {
    for (auto& [player, name] : names_) g_.plNames[static_cast<size_t>(player)] = std::move(name);
}

void warnUnusedHides(const std::string& cfgFile, const HiddenNames& hidden) {
    for (const HiddenNames::Entry& e : hidden.unused())
        diagnoseCfgLine(cfgFile, e.line,
                        terminalSafe(e.pattern) + " matches no player of the log: nobody is hidden by it",
                        std::string(kCfgSettings[kSetHide].keyword) + e.pattern);
}

}  // namespace zedo
