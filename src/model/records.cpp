/*
 * Resets the run's records, sizes the player table and ranking matrix, and reads a player's
 * optional detail with shared empty values as fallback.
 */
#include "model/records.h"

namespace zedo {

void glblInfoInit(glblInfo& g) { g = glblInfo{}; }

void plyrInfoInit(PlayerTable& table, int count) {
    table.records.clear();
    table.players.clear();
    if (count <= 0) return;
    // Sized in full before any address is taken, since growing records later would leave the
    // pointers in players dangling.
    table.records.resize(static_cast<size_t>(count));
    table.players.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        table.records[static_cast<size_t>(i)].index = i;
        table.players.push_back(&table.records[static_cast<size_t>(i)]);
    }
}

const std::vector<PlayerDay>& perDayOf(const plyrInfo& p) {
    // Static, so the returned reference outlives the call.
    static const std::vector<PlayerDay> none;
    return p.detail ? p.detail->perDay : none;
}

const std::string& plLinkOf(const plyrInfo& p) {
    static const std::string none;
    return p.detail ? p.detail->plLink : none;
}

const std::string& realNameOf(const plyrInfo& p) {
    static const std::string none;
    return p.detail ? p.detail->realName : none;
}

std::string playerPageName(const glblInfo& g, const std::string& base, int index) {
    // With base "pl" and index 3, page name "bob" gives pl-bob.html; an empty plPages gives
    // pl3.html.
    if (index >= 0 && static_cast<size_t>(index) < g.plPages.size())
        return base + "-" + g.plPages[static_cast<size_t>(index)] + ".html";
    return base + std::to_string(index) + ".html";
}

void matrixInit(glblInfo& g) {
    // A negative count would become a huge size_t.
    const int n = g.rankCount > 0 ? g.rankCount : 0;
    g.rankMatrix.assign(static_cast<size_t>(n), {});
    for (auto& row : g.rankMatrix) row.assign(static_cast<size_t>(n), 0);
}

}  // namespace zedo
