// stkt-xserver [SCREEN]: an X server of its own for a shell script. Prints the display
// (":N") once the server answers there, then keeps it until SIGTERM, SIGINT or SIGHUP,
// or until the script that started it ends; exits 1 when no server came up.
#include "XServer.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

volatile std::sig_atomic_t stopAsked = 0;

void askStop(int)
{
    stopAsked = 1;
}

}

int main(int argc, char** argv)
{
    // Handled, not blocked: a child inherits a blocked mask, and the server must hear SIGTERM.
    struct sigaction action = {};
    action.sa_handler = askStop;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    XServer server;
    if (!server.start(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1024x768x24"))) {
        std::fprintf(stderr, "stkt-xserver: %s\n", qPrintable(server.error()));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.display()));
    std::fflush(stdout);
    while (!stopAsked && server.isRunning())
        server.process().waitForFinished(200);
    const bool ended = !server.isRunning();
    const QString display = server.display();
    server.stop();
    if (ended && !stopAsked) {
        std::fprintf(stderr, "stkt-xserver: the X server on %s ended by itself\n", qPrintable(display));
        return 1;
    }
    return 0;
}
