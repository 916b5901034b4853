// The page writers. A page is written to a new temporary file next to the
// file it replaces and staged; the driver puts all staged pages in place at
// the end of the run (commitPages), so a failed run leaves the site as it was.
#include "site/pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/diag.h"
#include "base/files.h"
#include "base/threads.h"
#include "model/vocabulary.h"
#include "site/page_target.h"
#include "site/rating_json.h"
#include "site/site_files.h"
#include "site/stats_json.h"
#include "site/template.h"
#include "tables/rating_tables.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// The open-error texts of the single pages and of the player pages.
constexpr const char* kPageOpenError = "Can't >>open<< write your HTML file...\n  <%s>\n";
constexpr const char* kPlayerOpenError = "Can't >>open<< write your subHTML file...\n  <%s>\n";

constexpr size_t kPageBuffer = size_t{1} << 16;

// The permissions a newly created file gets: read and write for all, less
// the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Gives the new file the mode of the page it replaces, and its owner and
// group as far as the process may set them. A page that replaces a link or
// no file gets the mode of a new file.
void keepOwnerAndMode(int fd, const PageTarget& where) {
    if (!where.exists || !S_ISREG(where.status.st_mode)) {
        ::fchmod(fd, newFileMode());
        return;
    }
    if (::fchown(fd, where.status.st_uid, where.status.st_gid) != 0) {
        if (::fchown(fd, static_cast<uid_t>(-1), where.status.st_gid) != 0) {
            // not permitted: the file stays the process's own
        }
    }
    ::fchmod(fd, where.status.st_mode & 07777);
}

// The descriptor under a page's stream. It keeps the errno of the first
// write or close that failed, so that the reason can be told.
struct Sink {
    int fd = -1;
    int err = 0;
};

ssize_t sinkWrite(void* cookie, const char* data, size_t size) {
    auto* sink = static_cast<Sink*>(cookie);
    int err = 0;
    const size_t done = writeAll(sink->fd, data, size, &err);
    if (err != 0 && sink->err == 0) sink->err = err;
    return static_cast<ssize_t>(done);
}

int sinkClose(void* cookie) {
    auto* sink = static_cast<Sink*>(cookie);
    const int result = ::close(sink->fd);
    if (result != 0 && sink->err == 0) sink->err = errno;
    sink->fd = -1;
    return result;
}

// One page in its temporary file. Unless released, the file is closed and
// removed when the object goes away.
class PageFile {
public:
    PageFile() = default;
    ~PageFile() {
        if (file_) std::fclose(file_);
        if (!temporary_.empty()) removeTemporary(where_.folder, temporary_);
    }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Checks that `target` can be written, without creating anything: 0, or
    // the errno that opening it would meet.
    int check(const std::string& target) { return locatePageTarget(target, where_); }

    // Why the check failed, when the errno does not say it all.
    const std::string& why() const { return where_.why; }

    // Whether a symbolic link stands at the page's place.
    bool replacesLink() const { return where_.link; }

    // Creates the temporary file next to the checked target: 0, or the errno
    // of the creation that failed.
    int open() {
        removeStaleTemporaries(where_.folder);
        const int fd = createTemporary(where_.folder, temporary_);
        if (fd < 0) return errno;
        keepOwnerAndMode(fd, where_);
        sink_->fd = fd;
        file_ = ::fopencookie(sink_.get(), "w", cookie_io_functions_t{nullptr, sinkWrite, nullptr, sinkClose});
        if (!file_) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        std::setvbuf(file_, nullptr, _IOFBF, kPageBuffer);
        return 0;
    }

    std::FILE* stream() const { return file_; }

    // Starts writing the page's text to the disk without waiting for it, so
    // that putting the page in place over an old one finds its blocks
    // allocated and need not write it then.
    void startWriteback() {
        if (std::fflush(file_) == 0 && sink_->fd >= 0) ::sync_file_range(sink_->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

    // Writes out and closes the page, its writing to the disk started (the
    // commit forces it there, with every other page of its file system, in
    // one call); 0, or the errno of the failure.
    int finish() {
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        int err = ok ? 0 : errno;
        if (ok) ::sync_file_range(sink_->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (std::fclose(file_) != 0) {
            ok = false;
            err = errno;
        }
        file_ = nullptr;
        if (ok) return 0;
        if (sink_->err != 0) return sink_->err;
        return err != 0 ? err : EIO;
    }

    // The page's entry for commitPages; the file is no longer this object's.
    StagedPage release(const std::string& target, const char* openError, PageKind kind) {
        StagedPage page{where_.folder, where_.folderKey, temporary_, where_.name, target, openError, kind};
        temporary_.clear();
        return page;
    }

private:
    PageTarget where_;
    std::string temporary_;
    std::unique_ptr<Sink> sink_ = std::make_unique<Sink>();
    std::FILE* file_ = nullptr;
};

[[noreturn]] void pageFailed(const char* format, const std::string& target, int err, const std::string& why = "") {
    std::printf(format, target.c_str());
    if (why.empty())
        reportUnwritablePage(target, err, format == kPlayerOpenError);
    else
        diagnoseFileReason(target, "cannot write", why);
    throw Fatal{1};
}

// Writes the page `target` and stages it: `fill` writes its text into the
// stream it gets, after the "Writing..." line and `beforeFill`.
template <class Before, class Fill>
void writePageWith(const std::string& target, const char* openError, PageKind kind, Before&& beforeFill, Fill&& fill) {
    PageFile page;
    if (const int err = page.check(target)) pageFailed(openError, target, err, page.why());
    if (page.replacesLink())
        diagnoseFile(target, "a symbolic link; replaced by the page, what it points to is left alone");
    // The console shows the page before its file exists, so a run killed
    // while it writes the page shows where it was.
    std::printf("        Writing... <%s>\n", target.c_str());
    std::fflush(stdout);
    if (const int err = page.open()) pageFailed(openError, target, err);
    beforeFill();
    fill(page.stream());
    if (const int err = page.finish()) pageFailed(openError, target, err);
    stagePage(page.release(target, openError, kind));
}

// Writes the page `target` from `templateName` and stages it. `beforeExpand`
// runs after the "Writing..." line, just before the template is expanded.
template <class Fn>
void writePage(const std::string& target, const std::string& templateName, const char* openError, PageKind kind,
               pathSet& paths, glblInfo& g, PlayerList& players, Fn&& beforeExpand) {
    writePageWith(target, openError, kind, beforeExpand,
                  [&](std::FILE* out) { ReadHeaderInsertData(templateName, out, paths, g, players); });
}

// From this many player pages on, and with more than one thread, the pages
// are expanded on several threads at once.
constexpr int kSideBySidePages = 64;

// The player page of position `i` expanded into memory; false when the
// expansion failed (it is then done again the ordinary way, which reports).
bool expandInMemory(int i, const std::string& templateName, pathSet& paths, glblInfo& g, PlayerList& players,
                    std::string& text) {
    const PagePlayer player(i);
    char* data = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&data, &size);
    if (!out) return false;
    bool ok = true;
    try {
        ReadHeaderInsertData(templateName, out, paths, g, players);
    } catch (...) {
        ok = false;
    }
    ok = std::fclose(out) == 0 && ok;
    if (ok) text.assign(data, size);
    std::free(data);
    return ok;
}

// The player pages [0, count) on `threads` threads: helpers expand the
// template a few pages ahead, this thread takes the pages in order, checks
// each, shows its Writing line and sets curPlayer, and then a helper creates
// the page's temporary file and writes the text into it. So the console, the
// files and curPlayer are as one after the other, the console line before the
// file exists; only a failure to create or write a file that passed its check
// (a full disk) is told a few Writing lines later, but before the run ends.
// The pages are staged in order.
void playerPagesSideBySide(int count, int threads, pathSet& paths, glblInfo& g, PlayerList& players) {
    struct Expanded {
        std::string text;
        bool ready = false;
        bool ok = false;
    };
    struct Written {
        std::unique_ptr<PageFile> file;
        std::string target;
        std::string text;
        bool done = false;
        int err = 0;
    };
    // The helpers create temporary files: no stop signal may come while one
    // of them changes the list of those files (a stop meanwhile waits until
    // the player pages are written).
    const StopSignalsHeld signalsHeld;
    const std::string& templateName = paths.pageHead[kPagePlayerStats];
    std::vector<Expanded> expanded(static_cast<size_t>(count));
    std::vector<Written> files(static_cast<size_t>(count));
    std::mutex lock;
    std::condition_variable changed;
    int next = 0;              // the next page to expand
    int taken = 0;             // the pages this thread has taken
    std::vector<int> toWrite;  // pages whose text waits for a helper
    int writing = 0;           // pages handed to the helpers, not yet written
    bool stop = false;
    bool writeFailed = false;  // a helper could not write a page
    const int ahead = 4 * threads;
    auto work = [&] {
        for (;;) {
            int i = -1;
            bool write = false;
            {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [&] { return stop || !toWrite.empty() || (next < count && next < taken + ahead); });
                if (stop) return;
                if (!toWrite.empty()) {
                    i = toWrite.back();
                    toWrite.pop_back();
                    write = true;
                } else {
                    i = next++;
                }
            }
            if (write) {
                Written& w = files[static_cast<size_t>(i)];
                int err = w.file->open();
                if (err == 0) {
                    std::fwrite(w.text.data(), 1, w.text.size(), w.file->stream());
                    w.file->startWriteback();
                    err = w.file->finish();
                }
                const std::lock_guard<std::mutex> held(lock);
                w.err = err;
                w.done = true;
                if (err != 0) writeFailed = true;
                std::string().swap(w.text);
                --writing;
            } else {
                std::string text;
                const bool ok = expandInMemory(i, templateName, paths, g, players, text);
                const std::lock_guard<std::mutex> held(lock);
                expanded[static_cast<size_t>(i)].text = std::move(text);
                expanded[static_cast<size_t>(i)].ok = ok;
                expanded[static_cast<size_t>(i)].ready = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    // Stops and joins the helpers however this function ends, before the
    // files that they write go.
    struct Joiner {
        std::vector<std::thread>& helpers;
        std::mutex& lock;
        std::condition_variable& changed;
        bool& stop;
        ~Joiner() {
            {
                const std::lock_guard<std::mutex> held(lock);
                stop = true;
            }
            changed.notify_all();
            for (std::thread& h : helpers) h.join();
        }
    } joiner{helpers, lock, changed, stop};
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);  // this thread writes

    int staged = 0;  // pages staged so far
    // Waits for every handed page, then stages them in order; the first that
    // could not be written ends the run.
    auto stageWritten = [&](int upTo) {
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return writing == 0; });
        }
        for (; staged < upTo; ++staged) {
            Written& w = files[static_cast<size_t>(staged)];
            if (!w.file) continue;  // written the ordinary way
            if (w.err != 0) pageFailed(kPlayerOpenError, w.target, w.err);
            stagePage(w.file->release(w.target, kPlayerOpenError, PageKind::kPlayer));
            w.file.reset();
        }
    };
    for (int i = 0; i < count; ++i) {
        Expanded page;
        bool failed = false;
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return expanded[static_cast<size_t>(i)].ready; });
            page = std::move(expanded[static_cast<size_t>(i)]);
            taken = i + 1;
            failed = writeFailed;
        }
        changed.notify_all();
        if (failed) stageWritten(i);
        const std::string target = paths.plFileBase + std::to_string(players[static_cast<size_t>(i)]->index) + ".html";
        if (!page.ok) {
            stageWritten(i);
            writePage(target, templateName, kPlayerOpenError, PageKind::kPlayer, paths, g, players,
                      [&] { g.curPlayer = i; });
            staged = i + 1;
            continue;
        }
        auto file = std::make_unique<PageFile>();
        if (const int err = file->check(target)) pageFailed(kPlayerOpenError, target, err);
        std::printf("        Writing... <%s>\n", target.c_str());
        std::fflush(stdout);
        g.curPlayer = i;  // a helper creates the file, after the line above
        {
            std::unique_lock<std::mutex> held(lock);
            Written& w = files[static_cast<size_t>(i)];
            w.file = std::move(file);
            w.target = target;
            w.text = std::move(page.text);
            toWrite.push_back(i);
            ++writing;
            changed.notify_all();
            // no more texts waiting than the helpers can take
            changed.wait(held, [&] { return static_cast<int>(toWrite.size()) <= threads; });
        }
    }
    stageWritten(count);
}

void singlePage(int p, pathSet& paths, glblInfo& g, PlayerList& players) {
    const PageKind kind = p == 0 ? PageKind::kMain : PageKind::kOther;
    writePage(paths.pageFile[p], paths.pageHead[p], kPageOpenError, kind, paths, g, players, [] {});
}

// A data file: written and staged like a page, without a line on the
// console (the data files are no pages).
class DataFile {
public:
    explicit DataFile(std::string target) : target_(std::move(target)) {
        if (const int err = file_.check(target_)) failed(err);
        if (const int err = file_.open()) failed(err);
    }
    void write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), file_.stream()); }
    void stage() {
        if (const int err = file_.finish()) failed(err);
        stagePage(file_.release(target_, "", PageKind::kOther));
    }

private:
    [[noreturn]] void failed(int err) {
        diagnoseFile(target_, "cannot write", err);
        throw Fatal{1};
    }
    std::string target_;
    PageFile file_;
};

}  // namespace

void StatsPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(kPageMain, paths, g, players); }

void PlayerNamesPage(pathSet& paths, glblInfo& g, PlayerList& players) {
    singlePage(kPagePlayerNames, paths, g, players);
}

void PlayerNettoPage(pathSet& paths, glblInfo& g, PlayerList& players) {
    singlePage(kPagePlayerNetto, paths, g, players);
}

void PlayerStatsPages(pathSet& paths, glblInfo& g, PlayerList& players) {
    const int count =
        g.statPlayers < static_cast<int>(players.size()) ? g.statPlayers : static_cast<int>(players.size());
    const int threads = count >= kSideBySidePages ? workerThreads() : 1;
    if (threads > 1 && expandsSideBySide(paths.pageHead[kPagePlayerStats])) {
        playerPagesSideBySide(count, threads, paths, g, players);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string target = playerPageName(paths.plFileBase, players[i]->index);
        writePage(target, paths.pageHead[kPagePlayerStats], kPlayerOpenError, PageKind::kPlayer, paths, g, players,
                  [&] { g.curPlayer = i; });
    }
}

void RankingPage(pathSet& paths, glblInfo& g, PlayerList& players) { singlePage(kPageRanking, paths, g, players); }

void RankingDiffMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players) {
    singlePage(kPageDiffMatrix, paths, g, players);
}

void RankingFragMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players) {
    singlePage(kPageFragMatrix, paths, g, players);
}

namespace {

// Whether the site has a rating page: its template is a regular file.
bool hasRatingPage(const pathSet& paths) {
    struct stat st {};
    return ::stat(ratingTemplate(paths).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void RatingPage(pathSet& paths, glblInfo& g, PlayerList& players) {
    if (!g.ratings || !hasRatingPage(paths)) return;
    std::printf("        Generating Rating Page...\n");
    writePage(ratingPageFile(paths), ratingTemplate(paths), kPageOpenError, PageKind::kOther, paths, g, players, [] {});
}

void StatsDataFiles(pathSet& paths, glblInfo& g, PlayerList& players) {
    DataFile json(paths.path + "stats.json");
    DataFile script(paths.path + "stats.js");
    script.write(kStatsScriptHead);
    writeStatsJson(paths, g, players, [&](std::string_view piece) {
        json.write(piece);
        script.write(piece);
    });
    json.write("\n");
    script.write(";\n");
    json.stage();
    script.stage();
    if (g.ratings && hasRatingPage(paths)) {
        DataFile history(paths.path + "rating-history.json");
        writeRatingHistory(g, players, [&](std::string_view piece) { history.write(piece); });
        history.write("\n");
        history.stage();
    }
}

}  // namespace zedo
