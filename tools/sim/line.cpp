#include "line.h"

#include <pty.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

bool openLine(Line &line)
{
    char name[256] = {};
    if (openpty(&line.master, &line.slave, name, nullptr, nullptr) != 0)
        return false;
    line.slaveName = name;
    termios t;
    if (tcgetattr(line.slave, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(line.slave, TCSANOW, &t);
    }
    fcntl(line.master, F_SETFL, fcntl(line.master, F_GETFL) | O_NONBLOCK);
    return true;
}

void closeLine(Line &line)
{
    if (line.slave >= 0)
        ::close(line.slave);
    if (line.master >= 0)
        ::close(line.master);
    line = Line();
}

namespace {

// One folder whose parent is there; an existing folder will do.
bool makeFolder(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT || (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST))
            return false;
        if (::stat(path.c_str(), &st) != 0)
            return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace

bool makeFolders(const std::string &dir)
{
    for (size_t end = dir.find('/', 1); end != std::string::npos; end = dir.find('/', end + 1)) {
        if (!makeFolder(dir.substr(0, end)))
            return false;
    }
    return makeFolder(dir);
}

std::string linkTo(const std::string &link, const std::string &target)
{
    struct stat st;
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
        return link + " exists and is no link; not replacing it";
    const auto slash = link.find_last_of('/');
    const std::string fresh = link.substr(0, slash + 1) + "." + link.substr(slash + 1) + "."
                              + std::to_string(getpid()) + ".new";
    ::unlink(fresh.c_str()); // left over from one that was killed
    if (symlink(target.c_str(), fresh.c_str()) != 0)
        return "symlink " + link + ": " + std::strerror(errno);
    if (::rename(fresh.c_str(), link.c_str()) != 0) {
        const std::string error = "rename " + fresh + " " + link + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return error;
    }
    return {};
}

void unlinkIfTo(const std::string &link, const std::string &target)
{
    char pointsTo[256] = {};
    const ssize_t len = readlink(link.c_str(), pointsTo, sizeof pointsTo - 1);
    if (len > 0 && std::string(pointsTo, size_t(len)) == target)
        ::unlink(link.c_str());
}
