#include "zedo/driver.h"
#include "zedo/process.h"
#include "zedo/site_files.h"

int main(int argc, char** argv) {
    zedo::openStandardDescriptors();  // before anything else opens a file
    zedo::installSignalHandlers();
    return zedo::runZedostats(argc, argv);
}
