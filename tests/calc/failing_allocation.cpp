// Preloaded into the batch scorer by its tests (LD_PRELOAD): memory runs out at a chosen
// allocation. Every malloc, calloc and realloc from the program's start on counts, from 1
// (its static initialisers, then main(); not the loader's nor the C++ runtime's setting
// up, which puts aside the reserve that lets it throw std::bad_alloc at all):
//   WILKS_FAIL_ALLOCATION=N   the Nth fails, the others succeed;
//   WILKS_FAIL_FROM=N         the Nth and every later one fail;
//   WILKS_COUNT_ALLOCATIONS=F how many there were is written to the file F at exit.
// Needs glibc, whose own entry points it calls; not under AddressSanitizer's allocator.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {

bool counting = false;
long long count = 0;
long long failOnly = 0, failFrom = 0;

long long NumberFromEnvironment(const char* name)
{
    const char* value = std::getenv(name); // getenv allocates nothing
    return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

bool Fails()
{
    if (!counting)
        return false;
    ++count;
    if (count == failOnly || (failFrom > 0 && count >= failFrom)) {
        errno = ENOMEM;
        return true;
    }
    return false;
}

__attribute__((destructor)) void WriteCount()
{
    const char* path = std::getenv("WILKS_COUNT_ALLOCATIONS");
    if (path == nullptr)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%lld\n", count);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (write(fd, text, static_cast<std::size_t>(length)) != length) {
        }
        close(fd);
    }
}

} // namespace

// The C library calls it with the program's main(), after every shared library was set up.
extern "C" int __libc_start_main(int (*main)(int, char**, char**), int argc, char** argv, void (*init)(),
                                 void (*fini)(), void (*loaderFini)(), void* stackEnd)
{
    using Start = int (*)(int (*)(int, char**, char**), int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    failOnly = NumberFromEnvironment("WILKS_FAIL_ALLOCATION");
    failFrom = NumberFromEnvironment("WILKS_FAIL_FROM");
    counting = true;
    return start(main, argc, argv, init, fini, loaderFini, stackEnd);
}

extern "C" void* malloc(std::size_t size) { return Fails() ? nullptr : __libc_malloc(size); }
extern "C" void* calloc(std::size_t number, std::size_t size) { return Fails() ? nullptr : __libc_calloc(number, size); }
extern "C" void* realloc(void* pointer, std::size_t size) { return Fails() ? nullptr : __libc_realloc(pointer, size); }
