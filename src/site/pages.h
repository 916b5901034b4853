// Page writers: each checks that its page can be written, announces it,
// expands the page's template into a temporary file next to the page and
// stages it in the run's file transaction, whose commit puts the staged
// pages in place at the end of the run. A page that cannot be written ends
// the run with its open error, a line on standard error and Fatal{1}.
#pragma once

#include <string>

#include "model/records.h"
#include "publish/transaction.h"
#include "stats/workers.h"

namespace zedo {

class PeriodFolders;

// What the run hands its page writers: the transaction that every page is
// staged in, and the run's thread count (read once by the driver).
struct PageOutput {
    FileTransaction& files;
    int threads = 1;
    PeriodFolders* folders = nullptr;  // makes the run's new folders (removed again when it fails); null: mkdir
};

// The main page (page kPageMain) from its template.
void StatsPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
               PageCursor& cursor);
// The player list sorted by name (kPagePlayerNames); re-sorts the players.
void PlayerNamesPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                     PageCursor& cursor);
// The player list sorted by netto (kPagePlayerNetto); re-sorts the players.
void PlayerNettoPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                     PageCursor& cursor);
// One page for each of the first statPlayers players, in array order, from
// the player template; moves cursor.curPlayer to each in turn.
void PlayerStatsPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                      PageCursor& cursor);
// A compact page for each of the compactPlayers players after the first
// statPlayers, from the compact template (compactPlayerTemplate); nothing,
// and no console line, without one. Moves cursor.curPlayer to each in turn.
void PlayerCompactPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                        PageCursor& cursor);
// The ranking page (kPageRanking).
void RankingPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                 PageCursor& cursor);
// The difference matrix page (kPageDiffMatrix).
void RankingDiffMatrixPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                           PageCursor& cursor);
// The frag matrix page (kPageFragMatrix).
void RankingFragMatrixPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                           PageCursor& cursor);
// Whether the site shows the skill rating: it has the rating page's
// template, or a page template names a keyword of the rating. A site whose
// templates show none is not rated, and its statistics data has no rating.
bool siteShowsRating(const pathSet& paths);
// The rating page beside the main page (the main page's name with "Rating"
// before ".html"), from the template named so beside the main page's; only
// when that template is there, so a site without it gets no page and no
// console line.
void RatingPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                PageCursor& cursor);
// The statistics data beside the main page, stats.json and stats.js (see
// site/stats_json.h), staged like the pages and put in place with them, and
// with the rating page the rating's history (rating-history.json).
// Writes nothing on the console but the warning for a link it replaces; a
// file that cannot be written ends the run with a line on standard error
// and Fatal{1}.
void StatsDataFiles(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                    PageCursor& cursor);

// Whether the template `templateName` is in the site's template folder (a
// regular file): the site shows the map, weapon and history pages only
// when their templates are there, and the run makes their statistics only
// then.
bool siteHasPage(const std::string& templateName);
// The boards of the maps and weapons and the days of play (g.mapBoards,
// g.weaponBoards, g.history), each only when the site has its page; the
// matches they count are the match pages' (g.matches) or cut from g's map
// periods. The three are made side by side on the threads of `w`.
void boardStatistics(const pathSet& paths, const Settings& settings, glblInfo& g, const PlayerList& players,
                     const Workers& w);
// A page per map with play, in the maps' folder ("maps/", made when it is
// missing) with the name mapPageNames gives, from the map template; moves
// cursor.curMap to each in turn. Nothing without the boards.
void MapPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
              PageCursor& cursor);
// A page per weapon (0..9) in the weapons' folder ("weapons/NAME.html"),
// from the weapon template; moves cursor.curWeapon to each in turn.
void WeaponPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                 PageCursor& cursor);
// The history page, history.html beside the main page, from the history
// template. Nothing without the history.
void HistoryPage(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                 PageCursor& cursor);

}  // namespace zedo

namespace zedo {

// Whether the site has match pages: the match page's template (the main
// page's with "Match" before "Head.html") is a regular file. Only then are
// the matches cut, their pages, lists and data written.
bool siteShowsMatches(const pathSet& paths);
// A page for each match of g.matches in the folder matches/ below the main
// page (made when missing), from the match template, and beside each its
// scoreboard as data (.json); then the matches page (the main page's name
// with "Matches" before ".html") and one page for each month of play in
// matches/, from the matches page's template when it is there. Nothing
// without match pages.
void MatchPages(PageOutput& out, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                PageCursor& cursor);

}  // namespace zedo
