// The disk itself, as the commit uses it.
#include "publish/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace zedo {

// Carries out each step of the commit as one system call on an open folder, returning 0 or the
// errno, except that the result of syncing a folder is dropped.
int Disk::rename(int folder, const std::string& from, const std::string& to) {
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

int Disk::syncFileSystem(int folder) { return ::syncfs(folder) == 0 ? 0 : errno; }

void Disk::syncFolder(int folder) { ::fsync(folder); }

int Disk::remove(int folder, const std::string& name) { return ::unlinkat(folder, name.c_str(), 0) == 0 ? 0 : errno; }

}  // namespace zedo
