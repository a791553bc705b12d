// Measuring instruments for the benchmarks, off unless the environment asks for them:
//   WILKS_TICK_STATS=N         the duration of every tick; p50 and p99 on stderr after N
//                              ticks (and at exit, if fewer)
//   WILKS_FIRST_PAINT_REPORT=1 "first-paint <CLOCK_REALTIME ns>" on stderr once the main
//                              window has finished its first paint
// When off, a tick pays for one test of a flag read at start-up.
#pragma once

#include <chrono>
#include <vector>

namespace toolkit::instruments {

extern const bool kTickStatistics;
extern const bool kFirstPaintReport;

void RecordTick(std::chrono::steady_clock::duration duration);
void ReportTickStatistics();
void ReportFirstPaint();

// Times the enclosing scope as one tick.
class TickTimer {
public:
    TickTimer()
    {
        if (kTickStatistics)
            start_ = std::chrono::steady_clock::now();
    }
    ~TickTimer()
    {
        if (kTickStatistics)
            RecordTick(std::chrono::steady_clock::now() - start_);
    }

private:
    std::chrono::steady_clock::time_point start_;
};

} // namespace toolkit::instruments
