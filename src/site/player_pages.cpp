// The player pages on several threads: helpers expand pages ahead into
// memory and write the files; the calling thread keeps the console, the
// checks and curPlayer in page order.
#include "site/player_pages.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/vocabulary.h"
#include "publish/file_target.h"
#include "publish/staged_file.h"
#include "publish/stop_signals.h"
#include "site/page_writer.h"
#include "site/template.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// The player page of position `i` expanded into memory; false when the
// expansion failed (it is then done again the ordinary way, which reports).
bool expandInMemory(int i, const std::string& templateName, pathSet& paths, const Settings& settings, glblInfo& g,
                    PlayerList& players, const PageCursor& cursor, std::string& text) {
    const PageCursor player{i, cursor.currentPeriod};  // this page's, whatever the page in order is
    char* data = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&data, &size);
    if (!out) return false;
    bool ok = true;
    try {
        ReadHeaderInsertData(templateName, out, paths, settings, g, players, player);
    } catch (...) {
        ok = false;
    }
    ok = std::fclose(out) == 0 && ok;
    if (ok) text.assign(data, size);
    std::free(data);
    return ok;
}

class SideBySide {
public:
    SideBySide(FileTransaction& files, const std::vector<int>& positions, const std::string& templateName, int threads,
               pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players, PageCursor& cursor)
        : files_(files),
          positions_(positions),
          count_(static_cast<int>(positions.size())),
          threads_(threads),
          paths_(paths),
          settings_(settings),
          g_(g),
          players_(players),
          cursor_(cursor),
          templateName_(templateName),
          expanded_(positions.size()),
          written_(positions.size()) {
        for (int t = 1; t < threads_; ++t) helpers_.emplace_back([this] { helper(); });  // this thread writes
    }

    // Stops and joins the helpers however the pages end, before the files
    // that they write go.
    ~SideBySide() {
        {
            const std::lock_guard<std::mutex> held(lock_);
            stop_ = true;
        }
        forHelpers_.notify_all();
        for (std::thread& h : helpers_) h.join();
    }

    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    void run() {
        for (int i = 0; i < count_; ++i) onePage(i);
        stageWritten(count_);
    }

private:
    struct Expanded {
        std::string text;
        bool ready = false;
        bool ok = false;
        // Looked at by the helper that expanded it: the page's file checked
        // (`checked`, its errno in `err`) and, when it holds these bytes
        // already and takes no gzip copy, kept as it is.
        std::unique_ptr<StagedFile> file;
        bool checked = false;
        int err = 0;
        bool kept = false;
    };
    struct Written {
        std::unique_ptr<StagedFile> file;
        std::string target;
        std::string text;
        int err = 0;
        bool differs = false;  // the helper that expanded it found the page in place different
    };

    // A helper: writes the pages handed over, else expands the next page.
    void helper() {
        for (;;) {
            int i = -1;
            bool write = false;
            {
                std::unique_lock<std::mutex> held(lock_);
                forHelpers_.wait(
                    held, [&] { return stop_ || !toWrite_.empty() || (next_ < count_ && next_ < taken_ + ahead()); });
                if (stop_) return;
                write = !toWrite_.empty();
                if (write) {
                    i = toWrite_.back();
                    toWrite_.pop_back();
                } else {
                    i = next_++;
                }
            }
            if (write)
                writeOne(i);
            else
                expandOne(i);
        }
    }

    int ahead() const { return 8 * threads_; }

    void writeOne(int i) {
        Written& w = written_[static_cast<size_t>(i)];
        int err = 0;
        const bool kept = !w.differs && w.file->keepIfSame(w.text, err);  // the page in place holds these bytes already
        if (!kept && err == 0 && (err = w.file->open()) == 0) {
            std::fwrite(w.text.data(), 1, w.text.size(), w.file->stream());
            w.file->startWriteback();
            err = w.file->finish();
        }
        const std::lock_guard<std::mutex> held(lock_);
        w.err = err;
        if (err != 0) writeFailed_ = true;
        std::string().swap(w.text);
        --writing_;
        forMain_.notify_one();  // only the calling thread waits for a page written
    }

    void expandOne(int i) {
        Expanded page;
        page.ok = expandInMemory(positionOf(i), templateName_, paths_, settings_, g_, players_, cursor_, page.text);
        const std::string target = targetOf(i);
        if (page.ok && !takesGzipCopy(files_, target)) {
            // a page whose bytes did not change is kept here, so that the
            // calling thread only announces it: nothing is made for it
            page.file = std::make_unique<StagedFile>(files_);
            page.checked = true;
            page.err = page.file->check(target);
            int err = 0;
            page.kept = page.err == 0 && page.file->keepIfSame(page.text, err);
            if (page.kept) std::string().swap(page.text);
        }
        page.ready = true;
        const std::lock_guard<std::mutex> held(lock_);
        expanded_[static_cast<size_t>(i)] = std::move(page);
        if (wanted_ == i) forMain_.notify_one();
    }

    // The file of the i-th page.
    std::string targetOf(int i) const {
        return playerPageName(g_, paths_.plFileBase, players_[static_cast<size_t>(positionOf(i))]->index);
    }

    // Waits for every handed page, then stages them in order up to `upTo`;
    // the first that could not be written ends the run.
    void stageWritten(int upTo) {
        {
            std::unique_lock<std::mutex> held(lock_);
            forMain_.wait(held, [&] { return writing_ == 0; });
        }
        for (; staged_ < upTo; ++staged_) {
            Written& w = written_[static_cast<size_t>(staged_)];
            if (!w.file) continue;  // written the ordinary way
            if (w.err != 0) pageFailed(kPlayerOpenError, w.target, w.err);
            w.file->stage(w.target, kPlayerOpenError, FileKind::kPlayerPage);
            w.file.reset();
        }
    }

    // The expanded text of page `i`, once ready; `failed` tells whether a
    // helper could not write a page meanwhile.
    Expanded take(int i, bool& failed) {
        Expanded page;
        {
            std::unique_lock<std::mutex> held(lock_);
            wanted_ = i;
            forMain_.wait(held, [&] { return expanded_[static_cast<size_t>(i)].ready; });
            wanted_ = -1;
            page = std::move(expanded_[static_cast<size_t>(i)]);
            taken_ = i + 1;
            failed = writeFailed_;
        }
        forHelpers_.notify_one();  // one more page may be expanded ahead
        return page;
    }

    // The position in the player array of the i-th page.
    int positionOf(int i) const { return positions_[static_cast<size_t>(i)]; }

    void onePage(int i) {
        bool failed = false;
        Expanded page = take(i, failed);
        if (failed) stageWritten(i);
        const int at = positionOf(i);
        const std::string target = targetOf(i);
        if (!page.ok) {
            stageWritten(i);
            writePage(files_, target, templateName_, kPlayerOpenError, FileKind::kPlayerPage, paths_, settings_, g_,
                      players_, cursor_, [&] { cursor_.curPlayer = at; });
            staged_ = i + 1;
            return;
        }
        std::unique_ptr<StagedFile> file = page.checked ? std::move(page.file) : std::make_unique<StagedFile>(files_);
        if (const int err = page.checked ? page.err : file->check(target))
            pageFailed(kPlayerOpenError, target, err, file->why());
        announcePage(target);
        cursor_.curPlayer = at;  // a helper creates the file, after the line above
        std::unique_lock<std::mutex> held(lock_);
        Written& w = written_[static_cast<size_t>(i)];
        if (page.kept) {  // staged in order with the others
            w.file = std::move(file);
            w.target = target;
            return;
        }
        w.file = std::move(file);
        w.target = target;
        w.differs = page.checked;
        w.text = std::move(page.text);
        toWrite_.push_back(i);
        ++writing_;
        forHelpers_.notify_one();
        // no more texts waiting than the helpers can take
        forMain_.wait(held, [&] { return static_cast<int>(toWrite_.size()) <= threads_; });
    }

    // The helpers create temporary files: no stop signal may come while one
    // of them changes the list of those files (a stop meanwhile waits until
    // the player pages are written). First, so that the helpers start with
    // the signals held and it ends after they are joined.
    const StopSignalsHeld signalsHeld_;
    FileTransaction& files_;
    const std::vector<int>& positions_;
    const int count_;
    const int threads_;
    pathSet& paths_;
    const Settings& settings_;
    glblInfo& g_;
    PlayerList& players_;
    PageCursor& cursor_;
    const std::string templateName_;
    std::vector<Expanded> expanded_;
    std::vector<Written> written_;
    std::mutex lock_;
    std::condition_variable forHelpers_;  // the helpers wait for a page to write or to expand
    std::condition_variable forMain_;     // the calling thread waits for a page expanded or written
    int wanted_ = -1;                     // the page the calling thread waits for
    int next_ = 0;                        // the next page to expand
    int taken_ = 0;                       // the pages this thread has taken
    std::vector<int> toWrite_;            // pages whose text waits for a helper
    int writing_ = 0;                     // pages handed to the helpers, not yet written
    int staged_ = 0;                      // pages staged so far
    bool stop_ = false;
    bool writeFailed_ = false;  // a helper could not write a page
    std::vector<std::thread> helpers_;
};

}  // namespace

std::string compactPlayerTemplate(const pathSet& paths) {
    // the main page's template name, "Head.html" and all, is the bare base
    const std::string& main = paths.pageHead[kPageMain];
    const std::string_view tail = "Head.html";
    const std::string base = main.ends_with(tail) ? main.substr(0, main.size() - tail.size()) : main;
    return base + "PlayerCompactHead.html";
}

bool compactPagesOn(const pathSet& paths, const Settings& settings) {
    if (settings.compactPages == 0) return false;
    struct stat st {};
    return ::stat(compactPlayerTemplate(paths).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void playerPagesSideBySide(FileTransaction& files, const std::vector<int>& positions, const std::string& templateName,
                           int threads, pathSet& paths, const Settings& settings, glblInfo& g, PlayerList& players,
                           PageCursor& cursor) {
    SideBySide pages(files, positions, templateName, threads, paths, settings, g, players, cursor);
    pages.run();
}

}  // namespace zedo
