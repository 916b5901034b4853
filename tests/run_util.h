// Runs a program in a child process with its standard output and standard
// error captured, optionally as another user.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace zedo::test {

struct ChildRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs `args` (args[0] is the program's path) in the folder `cwd`. With
// `uid` >= 0 the child first becomes that user (and group); the caller must
// be allowed to. The child's output goes through files in `cwd`'s parent
// temporary folder, so a closed pipe cannot stop it.
inline ChildRun runChild(const std::vector<std::string>& args, const std::filesystem::path& cwd, int uid = -1) {
    const std::filesystem::path outFile = std::filesystem::temp_directory_path() / ("zedo-child-out-" + std::to_string(::getpid()));
    const std::filesystem::path errFile = std::filesystem::temp_directory_path() / ("zedo-child-err-" + std::to_string(::getpid()));
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(125);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        if (uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 || ::setuid(static_cast<uid_t>(uid)) != 0)) ::_exit(124);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ChildRun r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    std::error_code ec;
    std::filesystem::remove(outFile, ec);
    std::filesystem::remove(errFile, ec);
    return r;
}

}  // namespace zedo::test
