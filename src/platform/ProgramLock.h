#pragma once
// The lock that keeps a second copy of the program off an auction list that a running copy has open.
//
// Creating a lock file waits in the kernel while the disk does not answer writes (a frozen or failing drive,
// a hung network folder), as it does while the first copy's quit waits on that disk; reading it does not.
// So a lock that names a running process is told from reading it alone, before anything is created.
class QLockFile;

namespace platform {

enum class ProgramLock {
    Taken,      // this process holds the lock now
    Held,       // another running process holds it
    Unavailable // the folder cannot be locked in: no lock is held
};

// Takes `lock` for the life of the process (no stale time) unless lockIsHeld() says it is held. A lock
// that names no running process is taken over, as QLockFile judges it.
ProgramLock takeProgramLock(QLockFile& lock);

// Whether the existing lock names a process that runs now, and so would not be taken over: judged as
// QLockFile judges a stale lock (machine, boot, process ID, then the process's program name), from
// reading alone. False where reading cannot tell (no lock, an unreadable one, a process whose program
// cannot be read); QLockFile::tryLock then judges it.
bool lockIsHeld(const QLockFile& lock);

} // namespace platform
