#include "zedo/driver.h"

int main(int argc, char** argv) { return zedo::runZedostats(argc, argv); }
