// zedo_genlog: the log generator as a program (options in genlog.cpp).
#include "genlog.h"

int main(int argc, char** argv) { return genlog::run(argc, argv); }
