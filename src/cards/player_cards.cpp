// The player cards of a site, drawn on threads.
#include "cards/player_cards.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "base/diag.h"
#include "cards/card_draw.h"
#include "cards/card_figures.h"
#include "cards/card_png.h"
#include "publish/file_target.h"
#include "publish/staged_file.h"
#include "stats/parallel.h"

namespace zedo {

namespace {

// Players drawn between two stagings, for each thread: the memory of the
// PNGs waiting to be written stays small.
constexpr int kBatchPerThread = 16;

struct CardJob {
    const plyrInfo* player = nullptr;
    std::string page;  // the player's page file
    CardFigures figures;
    uint64_t hash = 0;
    std::string card, signature;  // the PNGs once drawn
};

}  // namespace

bool cardsWanted(const Settings& settings) { return !settings.siteUrl.empty() && settings.cards != "off"; }

CardCount PlayerCards(FileTransaction& files, const pathSet& paths, const Settings& settings, const glblInfo& g,
                      const PlayerList& players, int threads) {
    CardCount count;
    std::vector<CardJob> candidates;
    for (const plyrInfo* player : players) {
        const size_t n = static_cast<size_t>(player->index);
        if (n >= g.feats.players.size() || isHiddenPlayer(g, player->index)) continue;
        const PlayerFeats& feats = g.feats.players[n];
        if (!feats.hasPage && !feats.hasCompactPage) continue;  // a card beside each page, full or compact
        CardJob job;
        job.player = player;
        candidates.push_back(std::move(job));
    }
    const int parts = std::max(1, threads);
    // the figures, their hash and the hashes in the files in place, side by
    // side
    std::vector<char> kept(candidates.size(), 0);
    const int lookParts = std::max(1, std::min(parts, static_cast<int>(candidates.size())));
    InPlaceFiles inPlace(files, lookParts);
    stats::runParts(lookParts, [&](int k) {
        const auto [from, to] = stats::partRange(static_cast<int>(candidates.size()), lookParts, k);
        for (int j = from; j < to; ++j) {
            CardJob& job = candidates[static_cast<size_t>(j)];
            job.page = playerPageName(g, paths.plFileBase, job.player->index);
            job.figures = cardFiguresOf(g, settings, *job.player);
            job.hash = cardHash(job.figures);
            kept[static_cast<size_t>(j)] =
                cardHashOfFile(cardName(job.page)) == job.hash && cardHashOfFile(signatureName(job.page)) == job.hash &&
                inPlace.look(k, cardName(job.page)) && inPlace.look(k, signatureName(job.page));
        }
    });
    inPlace.keep();
    std::vector<CardJob> jobs;
    for (size_t j = 0; j < candidates.size(); ++j) {
        if (kept[j])
            ++count.kept;
        else
            jobs.push_back(std::move(candidates[j]));
    }
    std::vector<CardJob>().swap(candidates);
    const size_t batch = static_cast<size_t>(parts) * kBatchPerThread;
    // Draws the batch from `start` on the threads.
    auto draw = [&jobs, parts, batch](size_t start) {
        const size_t end = std::min(jobs.size(), start + batch);
        const int n = static_cast<int>(end - start);
        const int used = std::min(parts, n);
        stats::runParts(used, [&](int k) {
            const auto [from, to] = stats::partRange(n, used, k);
            for (int j = from; j < to; ++j) {
                CardJob& job = jobs[start + static_cast<size_t>(j)];
                job.card = drawCard(job.figures, job.hash);
                job.signature = drawSignature(job.figures, job.hash);
            }
        });
    };
    // The files of one batch are written here while the threads draw the next.
    std::future<void> next;
    if (!jobs.empty()) next = std::async(std::launch::async, draw, size_t{0});
    for (size_t start = 0; start < jobs.size(); start += batch) {
        next.get();
        if (start + batch < jobs.size()) next = std::async(std::launch::async, draw, start + batch);
        const size_t end = std::min(jobs.size(), start + batch);
        for (size_t j = start; j < end; ++j) {
            CardJob& job = jobs[j];
            if (job.card.empty() || job.signature.empty()) {
                diagnoseFile(cardName(job.page), "cannot draw the player card");
            } else {
                stageDataFile(files, cardName(job.page), job.card);
                stageDataFile(files, signatureName(job.page), job.signature);
                ++count.drawn;
            }
            std::string().swap(job.card);
            std::string().swap(job.signature);
        }
    }
    return count;
}

}  // namespace zedo
