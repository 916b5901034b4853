#include "main/driver.h"
#include "main/process.h"
#include "site/site_files.h"

int main(int argc, char** argv) {
    zedo::openStandardDescriptors();  // before anything else opens a file
    zedo::installSignalHandlers();
    return zedo::runZedostats(argc, argv);
}
