// The folders of the periods' sites: where a period's pages go, the folders
// made for them, and the design files copied beside them.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "publish/transaction.h"

namespace zedo {

// The output prefix of period `name`: the folder NAME/ below the folder of
// `path`, the rest of `path` kept ("./" -> "./NAME/", "" -> "NAME/",
// "/srv/www/zs-" -> "/srv/www/NAME/zs-").
std::string periodPath(const std::string& path, const std::string& name);

// The path set of period `name`'s site, from the whole log's: its pages and
// player pages below periodPath; the same templates, links and names.
pathSet periodPaths(const pathSet& site, const std::string& name);

// The folders made for the periods in this run. Unless kept, they are
// removed again when this goes (after the run's temporary files: a failed
// run leaves no new empty folder behind); a folder that holds anything
// else stays.
class PeriodFolders {
public:
    // `files`: the run's transaction, which the design copies are staged in
    // (outlives this).
    explicit PeriodFolders(FileTransaction& files) : files_(files) {}
    ~PeriodFolders();
    PeriodFolders(const PeriodFolders&) = delete;
    PeriodFolders& operator=(const PeriodFolders&) = delete;

    // Makes `folder` and the folders on the way to it where missing: 0, or
    // the errno of the first that could not be made.
    int make(const std::string& folder);
    // The run is committed: the folders stay.
    void keep() { kept_ = true; }
    // The run's transaction.
    FileTransaction& files() { return files_; }

private:
    FileTransaction& files_;
    std::vector<std::string> made_;
    bool kept_ = false;
};

// One page of each folder that the sites of `periods` write, as
// sitePageNames gives them for the whole log's site (`site`): each period's
// main page, a player page, and a file of each folder of its design copy,
// as far as those folders exist: what a journal may name besides the whole
// log's folders.
std::vector<std::string> periodPageNames(const pathSet& site, const std::vector<PeriodOfPlay>& periods);

// Prepares the site of a period (paths from periodPaths): makes its folder,
// its player folder and its template folder as needed, and stages a copy of
// every file of the whole log's template folder but the page templates
// (*Head.html) and hidden files, sub-folders included, so that the style
// sheets, scripts and images that the pages link to are there. Nothing is
// copied when the template folder is the site's own folder. A folder or copy
// that cannot be made prints the open error of the page, a line on standard
// error and throws Fatal{1}.
void preparePeriodSite(const pathSet& site, const pathSet& period, PeriodFolders& folders);

}  // namespace zedo
