#pragma once

#include "platform/Date.h"

#include <functional>

namespace quobra {

// The application's tick counter: 60 ticks a second since the first call. Progress speeds,
// busy timings and double-click rules read it; tests replace it to step time by hand.
qint64 Ticks();
// Replaces the tick source; an empty function restores the real one.
void SetTicksSource(std::function<qint64()> source);

// Milliseconds of a steady clock: the connections' traffic timers measure by it. Tests replace
// it to step time by hand; an empty function restores the real one.
qint64 SteadyMilliseconds();
void SetSteadyMillisecondsSource(std::function<qint64()> source);

// The current local date and time as the windows see it ("Today", "Yesterday", log stamps).
// Date::Now() reads this, so one replacement moves every clock the windows use.
void SetNowSource(std::function<Date()> source);

} // namespace quobra
