#include <unistd.h>

#include <cstdio>

#include "main/driver.h"
#include "main/process.h"
#include "publish/stop_signals.h"

namespace {

// The console goes out in large blocks when it is no terminal (a file, or a
// pipe from cron): a log with many messages then costs few writes. Every
// diagnostic on standard error flushes it first, so that both keep their
// order when they go to one file. A terminal keeps its line buffering.
void bufferConsole() {
    if (::isatty(STDOUT_FILENO)) return;
    constexpr size_t kConsoleBuffer = size_t{1} << 20;
    static char* const buffer = new char[kConsoleBuffer];  // used until the process ends
    std::setvbuf(stdout, buffer, _IOFBF, kConsoleBuffer);
}

}  // namespace

int main(int argc, char** argv) {
    zedo::openStandardDescriptors();  // before anything else opens a file
    bufferConsole();                  // before anything is printed
    zedo::installSignalHandlers();
    zedo::keepRecordsToTheEnd();  // the process's end frees them at once
    return zedo::runZedostats(argc, argv);
}
