// The player cards of a site, drawn on threads.
#include "cards/player_cards.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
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

// The threads that draw the cards of `jobs`, in the order of the jobs as
// far as they can; joined when it goes, however the writing ends.
class CardDrawers {
public:
    CardDrawers(std::vector<CardJob>& jobs, size_t threads, size_t window)
        : jobs_(jobs), window_(window), drawn_(jobs.size(), 0) {
        for (size_t t = 0; t < threads; ++t) threads_.emplace_back([this] { draw(); });
    }
    ~CardDrawers() {
        {
            const std::lock_guard<std::mutex> held(lock_);
            stop_ = true;
        }
        forDrawers_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    CardDrawers(const CardDrawers&) = delete;
    CardDrawers& operator=(const CardDrawers&) = delete;

    // Waits until job j is drawn; rethrows what its drawing threw.
    void waitFor(size_t j) {
        std::unique_lock<std::mutex> held(lock_);
        wanted_ = j;
        forWriter_.wait(held, [&] { return drawn_[j] != 0; });
        wanted_ = SIZE_MAX;
        if (failure_) std::rethrow_exception(failure_);
    }
    // Job j is written: one more may be drawn.
    void written(size_t j) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            writtenUpTo_ = j + 1;
        }
        forDrawers_.notify_one();
    }

private:
    void draw() {
        for (;;) {
            size_t j = 0;
            {
                std::unique_lock<std::mutex> held(lock_);
                forDrawers_.wait(held,
                                 [&] { return stop_ || next_ >= jobs_.size() || next_ < writtenUpTo_ + window_; });
                if (stop_ || next_ >= jobs_.size()) return;
                j = next_++;
            }
            std::exception_ptr failure;
            try {
                CardJob& job = jobs_[j];
                job.card = drawCard(job.figures, job.hash);
                job.signature = drawSignature(job.figures, job.hash);
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> held(lock_);
            if (failure && !failure_) failure_ = failure;
            drawn_[j] = 1;
            if (wanted_ == j) forWriter_.notify_one();
        }
    }

    std::vector<CardJob>& jobs_;
    const size_t window_;
    std::mutex lock_;
    std::condition_variable forDrawers_;  // the drawers wait for room ahead
    std::condition_variable forWriter_;   // the writing thread waits for its next card
    std::vector<char> drawn_;
    size_t next_ = 0;         // the next job to draw
    size_t writtenUpTo_ = 0;  // the jobs written
    size_t wanted_ = SIZE_MAX;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;  // last: started once the rest is made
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
    // The cards are drawn on `parts` threads, each taking the next card to
    // draw as it is free, at most `window` ahead of the ones written; this
    // thread writes them in order meanwhile.
    CardDrawers drawers(jobs, std::min<size_t>(static_cast<size_t>(parts), jobs.size()),
                        static_cast<size_t>(parts) * kBatchPerThread);
    for (size_t j = 0; j < jobs.size(); ++j) {
        drawers.waitFor(j);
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
        drawers.written(j);
    }
    return count;
}

}  // namespace zedo
