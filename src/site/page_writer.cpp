// The failure and the console lines that every page writer shares.
#include "site/page_writer.h"

#include <cstring>

namespace zedo {

void pageFailed(const char* format, const std::string& target, int err, const std::string& why) {
    std::printf(format, target.c_str());
    // The format is compared by its text: one literal may have two addresses.
    if (why.empty())
        reportUnwritablePage(target, err, std::strcmp(format, kPlayerOpenError) == 0);
    else
        diagnoseFileReason(target, "cannot write", why);
    throw Fatal{1};
}

void warnLinkReplaced(const std::string& target) {
    diagnoseFile(target, "a symbolic link; replaced by the page, what it points to is left alone");
}

void announcePage(const std::string& target) {
    std::printf("        Writing... <%s>\n", target.c_str());
    std::fflush(stdout);
}

}  // namespace zedo
