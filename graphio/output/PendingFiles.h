// The temporary files of outputs not yet in place, removed whatever ends
// the program: OutputFile registers each one it creates and releases it at
// commit or on failure; removeAtExit() unlinks the ones still registered
// when the process exits (exit() from anywhere, a library's included), and
// removeOnFatalSignals() when a signal that ends the process arrives.
//
// The registry is a fixed array of slots claimed with atomic operations, so
// that any thread may register or release at any time and a signal handler
// reads it without a lock; at most `capacity` outputs are open at once
// (a command has two).
#ifndef VEMORA_GRAPHIO_PENDINGFILES_H
#define VEMORA_GRAPHIO_PENDINGFILES_H

#include <string>

namespace vmr::graphio::pending {

constexpr int capacity = 16;

// Creates a file from pattern (ending in XXXXXX, replaced in place as
// mkostemp does) and registers it, with the fatal signals blocked in
// between so that no signal can leave it behind unregistered. Returns the
// descriptor (-1 with errno set when the file cannot be created) and sets
// slot to the registration to release, -1 when the path is too long or
// every slot is taken (the file is then removed only by its owner).
int createTemporary(std::string &pattern, int flags, int &slot);
// Forgets the slot (the file was renamed into place or removed).
void release(int slot);

// Unlinks every registered file at exit() (once per process).
void removeAtExit();

// For each signal whose default action ends the process (HUP, INT, QUIT,
// ABRT, PIPE, ALRM, TERM, USR1, USR2, XCPU, XFSZ, VTALRM, PROF): a handler
// that unlinks every registered file and raises the signal again with its
// default action, so that the process ends as it would have, by that signal
// (a shell reports 128 + its number). A signal ignored when this is called
// (nohup's SIGHUP, SIGINT in a background job) stays ignored. The faults of
// the program itself (SEGV, BUS, FPE, ILL) are left to their default action
// and to the sanitizers.
void removeOnFatalSignals();

} // namespace vmr::graphio::pending

#endif
