#include "app/StopSignals.h"

#include <csignal>

namespace StopSignals {

namespace {
volatile std::sig_atomic_t g_received = 0;

void OnSignal(int signal) {
    g_received = signal;
}
}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the next one takes the default action
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int Received() {
    return g_received;
}

}  // namespace StopSignals
