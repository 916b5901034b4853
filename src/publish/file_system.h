// The file system as the commit of a run sees it: the calls that put the
// staged files in place and force them to disk. A run uses the disk itself
// (Disk); a test hands in one of its own that fails or waits where it wants.
#pragma once

#include <string>

namespace zedo {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Renames `from` over `to`, both names in the open folder `folder` (a
    // symbolic link at `to` is replaced, never followed): 0, or an errno.
    virtual int rename(int folder, const std::string& from, const std::string& to) = 0;
    // Forces every written file of the file system that holds the open
    // folder `folder` to disk: 0, or the errno of a file that could not be
    // written out.
    virtual int syncFileSystem(int folder) = 0;
    // Forces the names of the open folder `folder` to disk (nothing for a
    // folder opened only as a path, which cannot be).
    virtual void syncFolder(int folder) = 0;
    // Removes the file `name` of the open folder `folder`: 0, or an errno.
    virtual int remove(int folder, const std::string& name) = 0;
};

// The disk itself: renameat, syncfs, fsync and unlinkat.
class Disk final : public FileSystem {
public:
    // As FileSystem::rename.
    int rename(int folder, const std::string& from, const std::string& to) override;
    // As FileSystem::syncFileSystem.
    int syncFileSystem(int folder) override;
    // As FileSystem::syncFolder.
    void syncFolder(int folder) override;
    // As FileSystem::remove.
    int remove(int folder, const std::string& name) override;
};

}  // namespace zedo
