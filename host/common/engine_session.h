// One engine per process, driven through the exports: callbacks that keep the search's
// progress, and analysis that the host ends after a given time.
#pragma once

#include "engine_reports.h"
#include "vardle.h"

namespace vardle::host {

// What the host wants to hear beyond the progress kept for it; either may be null.
struct ProgressHooks {
    void (*onNewPV)(const PVReport& pv, const SearchProgress& progress) = nullptr;
    void (*onMessage)(const char* text) = nullptr;
};

// The progress of the current search, as the callbacks below report it.
SearchProgress& currentProgress();

// A callback table that keeps currentProgress() up to date and calls the hooks; the tablebase
// slot answers from the loaded Gaviota tables (gaviota_tables.h).
HostCallbacks progressCallbacks(ProgressHooks hooks);

// Runs VardleAnalyse(0, lines) as infinite analysis and stops it from a timer thread after
// `seconds`. The stop is repeated until the search returns: a stop that arrives before the
// search has cleared its flags would otherwise be lost. The progress is reset first.
void analyseFor(double seconds, int lines);

} // namespace vardle::host
