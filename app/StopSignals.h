#pragma once
// SIGINT and SIGTERM for a headless run: the signal only asks the run to stop, so that it ends
// after the frame in progress, prints what it prints at its end (the benchmark summary) and
// exits with the shell's usual code for the signal (128 + its number: 130, 143). A second
// signal of the same kind ends the process at once, as if no handler were installed.
namespace StopSignals {

void Install();
// The signal that asked to stop, or 0.
int Received();
// The exit code for a run stopped by `signal`.
inline int ExitCode(int signal) {
    return 128 + signal;
}

}  // namespace StopSignals
