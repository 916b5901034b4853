// A run with an archive.
#include "main/archive_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "archive/archive_log.h"
#include "archive/page_names_file.h"
#include "base/diag.h"
#include "config/config.h"
#include "main/process.h"
#include "publish/archive_files.h"

namespace zedo {

namespace {

// The chunks of a whole log's read, and the smallest worth a thread's turn.
constexpr std::uint64_t kWholeLogChunk = std::uint64_t{2} << 20;
constexpr std::uint64_t kSmallestChunk = std::uint64_t{256} << 10;

std::string folderName(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The mode of the site's files: the main page's, or what a new page gets.
mode_t siteFileMode(const pathSet& paths, const FileTransaction& files) {
    struct stat st {};
    if (::lstat(paths.pageFile[0].c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0666;
    return files.newFileMode();
}

}  // namespace

void makeArchiveFolder(const pathSet& paths) {
    std::string folder = folderName(paths.archive);
    folder.pop_back();
    if (folder.empty() || ::mkdir(folder.c_str(), 0700) != 0) {
        if (errno == EEXIST) return;
        diagnoseFile(folder, "cannot make the archive folder", errno);
        throw Fatal{1};
    }
    struct stat site {};
    const std::string siteFolder = paths.path.empty() ? "." : paths.path;
    ::chmod(folder.c_str(), ::stat(siteFolder.c_str(), &site) == 0 ? site.st_mode & 07777 : 0755);
}

std::string archiveIndexPath(const pathSet& paths) {
    return folderName(paths.archive) + std::string(kArchiveIndexName);
}

namespace {

// The archive folder opened by the transaction, -1 when it does not exist; a
// folder refused (a link on the way) writes its line and throws Fatal{1}.
int openedFolder(const pathSet& paths, FileTransaction& files) {
    int fd = -1;
    std::string key, why;
    const int err = files.openFolder(archiveIndexPath(paths), fd, key, why);
    if (err == 0 || err == ENOENT) return err == 0 ? fd : -1;
    if (why.empty()) {
        diagnoseFile(folderName(paths.archive), "cannot open the archive folder", err);
    } else {
        diagnose(why);
    }
    throw Fatal{1};
}

}  // namespace

ArchiveRun::ArchiveRun(const pathSet& paths, FileTransaction& files, int threads)
    : store_(folderName(paths.archive), openedFolder(paths, files), true),
      newBytes_(findNewBytes(paths.logFiles.empty() ? std::vector<std::string>{paths.logFile} : paths.logFiles,
                             store_.index().sources, store_.index().seen, threads)),
      chunks_(store_),
      builder_(chunks_.names(), threads) {
    chunks_.onNamesKnown([this] { builder_.namesKnown(); });
    bool missing = false;
    const std::string bytes = store_.readIfThere(kPageNamesFileName, missing);
    if (missing) return;  // an archive of numbered pages, or of no run yet
    const ArchiveRead r = decodePageNames(bytes, pageNames_);
    if (!r.ok())
        store_.fault(kPageNamesFileName,
                     std::string(archiveFaultText(r.fault)) + (r.detail.empty() ? "" : " (" + r.detail + ")"));
}

ArchiveRun::~ArchiveRun() = default;

void ArchiveRun::readingOptions(LogReadOptions& options) {
    options.files = &newBytes_.files;
    options.ranges = newBytes_.ranges;
    // A few MiB of new log, an evening's, are split in smaller chunks than a
    // whole log is, so that every thread gets some (but where a test sets
    // the chunks' size).
    std::uint64_t bytes = 0;
    for (const ByteRange& r : newBytes_.ranges) bytes += r.to - r.from;
    const std::uint64_t perThread = bytes / (static_cast<std::uint64_t>(std::max(options.threads, 1)) * 2);
    if (options.chunkBytes == 0 && options.threads > 1 && std::getenv("ZEDO_CHUNK_BYTES") == nullptr &&
        perThread < kWholeLogChunk)
        options.chunkBytes = static_cast<size_t>(std::max(perThread, kSmallestChunk));
    options.prologue = &chunks_;
    options.sink = &builder_;
}

void ArchiveRun::readDone() {
    builder_.linesDone();
    chunks_.dropNames();
}

namespace {

// The player pages to list in the index: those written, and those of the
// list before that are no longer written but still there (`stale`), in the
// folders written to, until they are removed.
std::vector<std::string> listedPages(const std::vector<std::string>& before, std::vector<std::string> written,
                                     std::vector<std::string>& stale) {
    std::sort(written.begin(), written.end());
    std::vector<std::string> folders;
    for (const std::string& page : written) folders.push_back(page.substr(0, page.rfind('/') + 1));
    std::sort(folders.begin(), folders.end());
    stale.clear();
    std::vector<std::string> listed = written;
    for (const std::string& page : before) {
        const std::string folder = page.substr(0, page.rfind('/') + 1);
        if (std::binary_search(written.begin(), written.end(), page)) continue;
        struct stat st {};
        if (::lstat(page.c_str(), &st) != 0) continue;  // gone: forgotten
        listed.push_back(page);
        if (std::binary_search(folders.begin(), folders.end(), folder)) stale.push_back(page);
    }
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    return listed;
}

}  // namespace

void ArchiveRun::stage(FileTransaction& files, const pathSet& paths) {
    ArchiveIndex index = store_.index();
    index.seen = newBytes_.seen;
    // the pages the archive lists are the program's own: the commit removes those not written again
    files.adoptOwnFiles(index.pages);
    std::vector<std::string> stale;
    index.pages = listedPages(index.pages, files.stagedNames(FileKind::kPlayerPage), stale);
    std::vector<std::string> before = store_.index().pages;
    std::sort(before.begin(), before.end());
    // The page names given for the first time, before the index.
    if (pageNames_.newSince() > 0)
        stageArchiveFile(files, store_.pathOf(kPageNamesFileName), encodePageNames(pageNames_),
                         siteFileMode(paths, files));
    // Nothing new: the archive stays as it is, but for the compressed files
    // read for the first time and the player pages, which the index lists.
    if (builder_.pieces() == 0) {
        if (newBytes_.seenChanged || index.pages != before) {
            stageArchiveFile(files, store_.pathOf(kArchiveIndexName), encodeIndex(index), siteFileMode(paths, files));
        }
        return;
    }
    const mode_t mode = siteFileMode(paths, files);
    SegmentEntry entry;
    entry.file = segmentFileName(index.segments.size() + 1);
    entry.lines = builder_.lines();
    entry.pieces = builder_.pieces();
    entry.names = builder_.newNames();
    const std::string segment = builder_.finish();
    entry.bytes = segment.size();
    entry.hash = archiveFileHash(segment);
    index.segments.push_back(entry);
    index.sources = newBytes_.sources.sources();
    // The segment before the index that names it.
    stageArchiveFile(files, store_.pathOf(entry.file), segment, mode);
    stageArchiveFile(files, store_.pathOf(kArchiveIndexName), encodeIndex(index), mode);
}

int writeArchiveAsLog(const char* cfgFile) {
    struct stat st {};
    if (::stat(cfgFile, &st) != 0) {
        diagnoseFile(cfgFile, "no zo.cfg here, so no archive to write; cd to the site's folder");
        return 1;
    }
    pathSet paths;
    Settings settings;
    paths.cfgFile = cfgFile;
    readCFGfile(paths, settings);
    if (paths.archive.empty()) {
        diagnoseFile(cfgFile, "no archive is set (set archive FOLDER)");
        return 1;
    }
    const std::unique_ptr<FileSystem> disk = runFileSystem();
    FileTransaction files(*disk, paths.path);
    const ArchiveStore store(folderName(paths.archive), openedFolder(paths, files));
    if (!writeArchiveLog(store, stdout)) {
        diagnose("cannot write the archive's log to standard output");
        return 1;
    }
    return 0;
}

}  // namespace zedo
