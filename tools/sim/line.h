#pragma once

#include <string>

// The simulator's end of a pseudo-terminal: the adapter while it is plugged in.
struct Line {
    int master = -1;
    // Our own slave descriptor stays open, so the program may close and
    // reopen the port without the master seeing a hang-up.
    int slave = -1;
    std::string slaveName;

    bool plugged() const { return master >= 0; }
};

// A new pseudo-terminal, raw at 9600 baud, its master non-blocking; false
// (errno set) when none could be had.
bool openLine(Line &line);
// Closes both ends: the program's open port fails (reads give EIO).
void closeLine(Line &line);

// The folder and its missing parents, mode 0755 less the umask, like mkdir -p;
// false (errno set) when one cannot be made or is no folder.
bool makeFolders(const std::string &dir);

// Points `link` at `target` in one step: a new link beside it is renamed
// over it, so the program never sees a half-made one. Refuses to replace
// anything but a link. Returns what failed, empty on success.
std::string linkTo(const std::string &link, const std::string &target);

// Removes `link` if it still points at `target`.
void unlinkIfTo(const std::string &link, const std::string &target);
