// libxl_fixtures FOLDER: writes the books that the checkers read.

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "FixtureBooks.h"

int main(int argc, char** argv)
{
    // Exit code 2 means a wrong argument count, 1 a failed write and 0 success. Checking first
    // means that bad usage is reported without starting a Qt platform.
    if (argc != 2) {
        std::fprintf(stderr, "usage: libxl_fixtures FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    if (!fixture::writeAll(folder)) {
        std::fprintf(stderr, "libxl_fixtures: a book could not be written\n");
        return 1;
    }
    return 0;
}
