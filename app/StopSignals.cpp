#include "app/StopSignals.h"

#include <csignal>

namespace StopSignals {

namespace {
volatile std::sig_atomic_t g_received = 0;

void OnSignal(int signal) {
    g_received = signal;
}
}  // namespace

void Install(bool interactive) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the next one takes the default action
    if (!interactive) {
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    sigaction(SIGHUP, &action, nullptr);
    // Once the output's reader has gone, every later write raises SIGPIPE again (and fails with
    // EPIPE): this one stays caught until the run has ended.
    action.sa_flags = 0;
    sigaction(SIGPIPE, &action, nullptr);
}

int Received() {
    return g_received;
}

}  // namespace StopSignals
