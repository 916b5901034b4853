// The feed, the chat post and the player cards of a site.
#include "site/sharing_files.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/diag.h"
#include "cards/player_cards.h"
#include "publish/staged_file.h"
#include "site/discord_post.h"
#include "site/feed_atom.h"
#include "site/share_links.h"
#include "stats/day_results.h"

namespace zedo {

namespace {}  // namespace

void SharingFiles(PageOutput& out, const pathSet& paths, const Settings& settings, const glblInfo& g,
                  const PlayerList& players, const PageCursor& cursor) {
    if (cursor.currentPeriod >= 0) return;
    if (settings.siteUrl.empty()) {
        // Said only when asked for: a site that never wanted them runs
        // from cron, which mails whatever a run prints.
        if (settings.cards == "on")
            diagnose("set cards on, but " + paths.cfgFile +
                     " has no set siteurl: the player cards, the feed (feed.atom) and the chat post (discord.json) "
                     "are not written (set siteurl https://HOST/PATH, the site's public address)");
        return;
    }
    const std::vector<DayResult> days = lastDaysOfPlay(g, settings, kFeedDays);
    stageDataFile(out.files, paths.path + std::string(kFeedFile), feedAtom(paths, settings, g, days));
    if (!days.empty())
        stageDataFile(out.files, paths.path + std::string(kChatPostFile),
                      discordPost(paths, settings, g, days.front()));
    if (cardsWanted(settings)) PlayerCards(out.files, paths, settings, g, players, out.threads);
}

}  // namespace zedo
