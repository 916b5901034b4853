// The folders a run writes, and their safety. The folder that zo.cfg names
// for the pages is taken as it is named; a folder below it (the player
// folder) is entered only when it is a real folder, never through a
// symbolic link, so that nobody who may write the site can send its files
// elsewhere. With root's rights, a folder that another user owns or may
// write is refused the same way.
#pragma once

#include <string>

namespace zedo {

// A folder of the run, opened once.
struct RunFolder {
    std::string key;       // as the file names begin: "./", "./players/"
    int fd = -1;           // -1: it could not be opened (err, why)
    int err = 0;           // the errno that refused it
    std::string why;       // when set, the reason to show instead of the errno's text
    bool cleaned = false;  // the temporary files of dead runs are removed from it
};

// Opens the folder `folder.key` for a run whose files all begin with `root`
// ("set path"): the part that the root names as it is named, each folder
// below it only when it is no symbolic link (ELOOP and `why` otherwise),
// and with root's rights only a folder that no other user may write (EPERM
// and `why` otherwise). Sets `fd`, or `err` and maybe `why`.
void openRunFolder(const std::string& root, RunFolder& folder);

// The folder part of `file` as the file names begin: "./players/x.html" ->
// "./players/"; "" for a name without a folder.
std::string fileFolderKey(const std::string& file);

// The folder that a key names, as messages show it: "./players/" ->
// "./players", "" -> ".".
std::string shownFolderKey(const std::string& key);

// The name of the effective user, or "uid N", as messages show it.
std::string effectiveUserName();

// The folder `folder` as an absolute name when it can be resolved, else as
// given.
std::string resolvedFolder(const std::string& folder);

}  // namespace zedo
