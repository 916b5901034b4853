// The journal of a commit: the renames that put a run's new pages in place,
// written before the first of them and removed after the last, so that a
// run killed in between can be finished by the next one.
//
// The file is text, one item a line:
//   zedostats journal 1
//   by HOST PID
//   in FOLDER                  the folder of the renames that follow, as the
//                              page names begin ("./", "./players/"; empty
//                              for the working folder of names without one)
//   TEMPORARY PAGE             one rename in that folder: a temporary file
//                              of the run and the page it becomes
//   remove PAGE                a page of an earlier run that this run does
//                              not write, removed once every rename is done
//   end
// A journal with removals says "zedostats journal 2" in its first line; one
// without says 1, as journals did before there were removals.
// Every name is written with the bytes below '!', above '~' and '%' as %XX
// (two upper-case hex digits), so a line holds no space but its separators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zedo {

// The name of the journal in the site folder.
inline constexpr const char* kJournalName = ".zedostats.journal";

struct JournalRename {
    std::string folder;     // the folder, as the page names begin
    std::string temporary;  // the temporary file's name in the folder
    std::string page;       // the page's name in the folder
};

struct JournalRemoval {
    std::string folder;  // the folder, as the page names begin
    std::string page;    // the page's name in the folder
};

struct Journal {
    std::string host;
    long pid = 0;
    std::vector<JournalRename> renames;
    std::vector<JournalRemoval> removals;  // done after the renames
};

// The journal's text; renames of one folder that follow each other share
// one "in" line.
std::string journalText(const Journal& journal);

// Reads a journal's text. False when `text` is not a whole journal (no
// header, no end, a damaged line). Renames and removals whose folder is not
// among `folders`, or whose names could leave that folder or are no
// temporary file and page of a run, are left out; each adds a line to
// `problems`. A rename may also put in place the list of the site's own
// files (own_files.h), the one hidden file of the program that a run
// replaces with its pages.
bool parseJournal(std::string_view text, const std::vector<std::string>& folders, Journal& journal,
                  std::vector<std::string>& problems);

// Whether `name` is one name inside a folder that a run may give a
// temporary file: ".zedo-" and more, no '/', no NUL, at most 255 bytes.
bool isTemporaryName(std::string_view name);

// Whether `name` is one name inside a folder that a page may have: not
// empty, not "." or "..", no '/', no NUL, not starting with ".zedo", at most
// 255 bytes.
bool isPageName(std::string_view name);

}  // namespace zedo
