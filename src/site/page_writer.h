// The steps that every page writer takes: check the page's place, announce
// it, write it into its staged file and stage it.
#pragma once

#include <cstdio>
#include <string>

#include "base/diag.h"
#include "model/records.h"
#include "publish/staged_file.h"
#include "site/page_target.h"
#include "site/template.h"

namespace zedo {

// The open-error texts of the single pages and of the player pages.
inline constexpr const char* kPageOpenError = "Can't >>open<< write your HTML file...\n  <%s>\n";
inline constexpr const char* kPlayerOpenError = "Can't >>open<< write your subHTML file...\n  <%s>\n";

// Prints the open error `format` of `target`, then its line on standard
// error (`why`, or what the errno `err` means for the page), and throws
// Fatal{1}.
[[noreturn]] void pageFailed(const char* format, const std::string& target, int err, const std::string& why = "");

// Says on standard error that the link at `target` is replaced by the page.
void warnLinkReplaced(const std::string& target);

// Prints the page's Writing line on the console, flushed, so that a run
// killed while it writes the page shows where it was.
void announcePage(const std::string& target);

// Writes the page `target` of `kind` and stages it in `files`: `fill` writes
// its text into the stream it gets, after the Writing line and
// `beforeFill`. A page that cannot be written ends the run (pageFailed).
template <class Before, class Fill>
void writePageWith(FileTransaction& files, const std::string& target, const char* openError, FileKind kind,
                   Before&& beforeFill, Fill&& fill) {
    StagedFile page(files);
    if (const int err = page.check(target)) pageFailed(openError, target, err, page.why());
    if (page.replacesLink()) warnLinkReplaced(target);
    announcePage(target);
    if (const int err = page.open()) pageFailed(openError, target, err);
    beforeFill();
    fill(page.stream());
    if (const int err = page.finish()) pageFailed(openError, target, err);
    page.stage(target, openError, kind);
}

// Writes the page `target` from `templateName` and stages it. `beforeExpand`
// runs after the Writing line, just before the template is expanded.
template <class Fn>
void writePage(FileTransaction& files, const std::string& target, const std::string& templateName,
               const char* openError, FileKind kind, pathSet& paths, const Settings& settings, glblInfo& g,
               PlayerList& players, PageCursor& cursor, Fn&& beforeExpand) {
    writePageWith(files, target, openError, kind, beforeExpand, [&](std::FILE* out) {
        ReadHeaderInsertData(templateName, out, paths, settings, g, players, cursor);
    });
}

}  // namespace zedo
