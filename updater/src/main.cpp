/*
 * Hands the command line to runUpdater, whose result becomes the exit code.
 */
#include "Startup.h"

int main(int argc, char** argv)
{
    return renova::runUpdater(argc, argv);
}
