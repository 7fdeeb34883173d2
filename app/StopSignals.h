#pragma once
// SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGPIPE (the reader of the output went
// away): the signal only asks the run to stop, so that it ends after the frame in progress,
// prints what it prints at its end (the benchmark summary), closes its replay and exits with
// the shell's usual code for the signal (128 + its number: 130, 143, 129, 141). A second signal
// of the same kind ends the process at once, as if no handler were installed.
namespace StopSignals {

// A window's run leaves SIGINT and SIGTERM to the window system, which turns them into a
// request to close the window (`interactive`).
void Install(bool interactive = false);
// The signal that asked to stop, or 0.
int Received();
// The exit code for a run stopped by `signal`.
inline int ExitCode(int signal) {
    return 128 + signal;
}

}  // namespace StopSignals
