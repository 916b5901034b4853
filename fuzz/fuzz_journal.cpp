// The journal of a commit as anyone may write it: whatever is read names
// only the site's folders, one temporary file and one page inside them, and
// what is read is written back and read again to the same renames.
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "publish/journal.h"

using zedo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> folders = {"./", "./players/"};
    zedo::Journal journal;
    std::vector<std::string> problems;
    if (!zedo::parseJournal(zedo::fuzz::asView(data, size), folders, journal, problems)) return 0;
    for (const zedo::JournalRename& r : journal.renames) {
        check(r.folder == "./" || r.folder == "./players/", "a folder the site does not write");
        check(zedo::isTemporaryName(r.temporary) && zedo::isPageName(r.page), "a name that leaves its folder");
        check(r.temporary.find('/') == std::string::npos && r.page.find('/') == std::string::npos, "a '/' in a name");
        check(r.page != "." && r.page != "..", "the folder itself as a page");
    }
    zedo::Journal again;
    std::vector<std::string> none;
    check(zedo::parseJournal(zedo::journalText(journal), folders, again, none), "a journal written is not read");
    check(none.empty() && again.renames.size() == journal.renames.size(), "the renames read back differ");
    for (size_t i = 0; i < again.renames.size(); ++i)
        check(again.renames[i].folder == journal.renames[i].folder &&
                  again.renames[i].temporary == journal.renames[i].temporary &&
                  again.renames[i].page == journal.renames[i].page,
              "a rename read back differs");
    return 0;
}
