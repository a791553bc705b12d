/*
 * Collects one duration per tick, in microseconds, once WILKS_TICK_STATS turns it on, and prints
 * the median, 99th percentile and maximum to stderr when the tick count reaches that variable's
 * number; ReportTickStatistics prints at most once, so a later call at exit adds nothing.
 * ReportFirstPaint prints the wall-clock time in nanoseconds.
 */
#include "instruments.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace toolkit::instruments {

namespace {

bool Asked(const char* name)
{
    const char* value = std::getenv(name);
    // Unset, empty, or starting with '0' counts as off.
    return value != nullptr && *value != '\0' && *value != '0';
}

std::size_t TicksToReport()
{
    const char* value = std::getenv("WILKS_TICK_STATS");
    // Text with no leading digits gives 0, which the count never equals after a push, so only a
    // later ReportTickStatistics call reports.
    return value ? static_cast<std::size_t>(std::strtoul(value, nullptr, 10)) : 0;
}

bool reported = false;

std::vector<double>& Ticks()
{
    static std::vector<double> ticks;
    return ticks;
}

} // namespace

const bool kTickStatistics = Asked("WILKS_TICK_STATS");
const bool kFirstPaintReport = Asked("WILKS_FIRST_PAINT_REPORT");

void RecordTick(std::chrono::steady_clock::duration duration)
{
    // Read once, at the first tick.
    static const std::size_t toReport = TicksToReport();
    Ticks().push_back(std::chrono::duration<double, std::micro>(duration).count());
    if (Ticks().size() == toReport)
        ReportTickStatistics();
}

void ReportTickStatistics()
{
    if (!kTickStatistics || Ticks().empty() || reported)
        return;
    reported = true;
    std::vector<double> ticks = Ticks();
    std::sort(ticks.begin(), ticks.end());
    // The index is truncated: with 10 ticks, p99 is at 0.99 × 9 = 8.91, so index 8, the second
    // largest.
    const auto at = [&](double q) { return ticks[static_cast<std::size_t>(q * (ticks.size() - 1))]; };
    std::fprintf(stderr, "ticks %zu p50 %.1f us p99 %.1f us max %.1f us\n", ticks.size(), at(0.5), at(0.99),
                 ticks.back());
    std::fflush(stderr);
}

void ReportFirstPaint()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds and nanoseconds since the epoch, joined into one count.
    std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

} // namespace toolkit::instruments
