// The few calls on file descriptors the batch scorer makes, for POSIX systems and Windows.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif
#endif

namespace batch {

// Bytes read or written, or -1 with errno set; an interrupted call is made again.
inline long ReadSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
#ifdef _WIN32
        const long n = ::_read(fd, buffer, static_cast<unsigned>(size));
#else
        const long n = static_cast<long>(::read(fd, buffer, size));
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) { // a non-blocking input: wait
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
#endif
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

inline long WriteSome(int fd, const char* data, std::size_t size)
{
    for (;;) {
#ifdef _WIN32
        const long n = ::_write(fd, data, static_cast<unsigned>(size));
#else
        const long n = static_cast<long>(::write(fd, data, size));
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) { // a non-blocking output: wait
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
            continue;
        }
#endif
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

inline int OpenForReading(const char* path)
{
#ifdef _WIN32
    return ::_open(path, _O_RDONLY | _O_BINARY);
#else
    return ::open(path, O_RDONLY | O_CLOEXEC);
#endif
}

// 0 or -1 with errno set; the descriptor is gone either way, so it is never closed again.
inline int CloseFile(int fd)
{
#ifdef _WIN32
    return ::_close(fd);
#else
    return ::close(fd);
#endif
}

// Whether a read would return at once (with data, the end, or an error). Where that
// cannot be asked (Windows), a read that filled the whole buffer says more is waiting.
inline bool InputReady(int fd, bool lastReadFilledBuffer)
{
#ifdef _WIN32
    (void)fd;
    return lastReadFilledBuffer;
#else
    (void)lastReadFilledBuffer;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
#endif
}

// Whether the input `in` is the regular file that `out` writes to: reading it would meet
// its own results and go on for as long as the disk lasts.
inline bool SameRegularFile(int in, int out)
{
#ifdef _WIN32
    (void)in;
    (void)out;
    return false;
#else
    struct stat a, b;
    return ::fstat(in, &a) == 0 && ::fstat(out, &b) == 0 && S_ISREG(b.st_mode) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
#endif
}

// Whether the input `in` is the pipe (or FIFO) that `out` writes to: reading it would
// wait for ever for what only this program could write.
inline bool SamePipe(int in, int out)
{
#ifdef _WIN32
    (void)in;
    (void)out;
    return false;
#else
    struct stat a, b;
    return ::fstat(in, &a) == 0 && ::fstat(out, &b) == 0 && S_ISFIFO(b.st_mode) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
#endif
}

// Standard input, output and error as raw bytes. Where a closed one would be taken by
// the next file opened (POSIX), each closed one is opened the wrong way round, so that
// using it still fails with "Bad file descriptor", as it would have, and no result can
// land in an input file. On Linux what is opened is an empty file of its own (a memfd),
// so that an input naming it under another name (/proc/self/fd/0) can be told from
// /dev/null (see OpensClosedStandardDescriptor); elsewhere, and when that fails, it is
// /dev/null. Returns which were closed: 1 input, 2 output, 4 error.
inline int PrepareStandardDescriptors()
{
    int closed = 0;
#ifdef _WIN32
    // The same bytes as everywhere: LF line ends out, messages too, and no end of input
    // at a Ctrl-Z byte.
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
#else
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closed |= 1 << fd;
            const int wrongWay = fd == 0 ? O_WRONLY : O_RDONLY;
#ifdef __linux__
            // memfd_create takes `fd` itself (the lowest free descriptor), opened for
            // reading and writing; its other name gives it again the wrong way round.
            const int own = ::memfd_create("wilks-batch closed descriptor", 0);
            if (own == fd) {
                char path[32];
                std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
                const int reopened = ::open(path, wrongWay);
                if (reopened >= 0 && ::dup2(reopened, fd) == fd) {
                    ::close(reopened);
                    continue;
                }
                if (reopened >= 0)
                    ::close(reopened);
            }
            if (own >= 0)
                ::close(own);
#endif
            ::open("/dev/null", wrongWay);
        }
    }
#endif
    return closed;
}

// Whether the input `fd` is, under another name (/proc/self/fd/0, /dev/fd/1), one of the
// standard descriptors that were closed (`closed` as PrepareStandardDescriptors returned
// it): reading it must fail as reading the closed descriptor would. Known only where
// the stand-in is a file of its own (Linux).
inline bool OpensClosedStandardDescriptor(int fd, int closed)
{
#ifdef _WIN32
    (void)fd;
    (void)closed;
    return false;
#else
    struct stat input;
    if (closed == 0 || ::fstat(fd, &input) != 0)
        return false;
    for (int standard = 0; standard <= 2; ++standard) {
        struct stat s;
        if ((closed & 1 << standard) != 0 && ::fstat(standard, &s) == 0 && S_ISREG(s.st_mode) &&
            s.st_dev == input.st_dev && s.st_ino == input.st_ino)
            return true;
    }
    return false;
#endif
}

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose default ends the
// program with half a record written and no message. Ignored, the write fails with EFBIG
// instead and goes the way of every other failed write. A blocked signal's disposition
// counts too: ignoring it also drops one that is pending.
inline void FailWritesInsteadOfSignals()
{
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// After a write that failed part-way: cuts the last `tail` bytes written off again, when
// `fd` is a regular file, so that it ends with a whole record. Anything else is left.
inline void CutOffTail(int fd, std::size_t tail)
{
#ifdef _WIN32
    (void)fd;
    (void)tail;
#else
    struct stat s;
    if (tail == 0 || ::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode))
        return;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= static_cast<off_t>(tail) && at <= s.st_size && ::ftruncate(fd, at - static_cast<off_t>(tail)) == 0)
        ::lseek(fd, at - static_cast<off_t>(tail), SEEK_SET);
#endif
}

// Reads on from `position` of a file that can seek (a temporary file).
inline bool ReadFrom(int fd, long long position)
{
#ifdef _WIN32
    return ::_lseeki64(fd, position, SEEK_SET) == position;
#else
    return ::lseek(fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
#endif
}

// A temporary file, already removed from its folder ($TMPDIR, else /tmp; Windows: its own
// temporary folder), open for reading and writing: -1 with errno set when none can be made.
inline int OpenTemporaryFile()
{
#ifdef _WIN32
    char* name = ::_tempnam(nullptr, "wilks-batch-");
    if (name == nullptr)
        return -1;
    const int fd = ::_open(name, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    std::free(name);
    return fd;
#else
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/wilks-batch-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd >= 0)
        ::unlink(path.c_str());
    return fd;
#endif
}

} // namespace batch
