#pragma once

#include <ctime>

// Returns once the clock the kernel stamps file times with has passed the
// present moment: a file changed afterwards carries a later change time
// than anything that happened before the call. That clock lags the real one
// by up to a tick.
inline void Naechsten_Uhrtakt_Abwarten()
{
    timespec jetzt{}, takt{};
    clock_gettime(CLOCK_REALTIME, &jetzt);
    do {
        timespec kurz{0, 200'000};
        nanosleep(&kurz, nullptr);
        clock_gettime(CLOCK_REALTIME_COARSE, &takt);
    } while (takt.tv_sec < jetzt.tv_sec || (takt.tv_sec == jetzt.tv_sec && takt.tv_nsec <= jetzt.tv_nsec));
}
