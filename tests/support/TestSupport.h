#pragma once

#include <QString>

namespace quobra::test {

// One line "KEY=value" file written by a server fixture, read back as a map lookup.
// Returns an empty string when the fixture or the key is missing.
QString ServerValue(const QString& fixture, const QString& key);

// Runs the event loop until a timer of periodMs, started now and started again each time it
// fires (as the engine's timers are), has fired rounds times. A timer of the same period that
// was already running has then had about as many chances to fire, however slow the machine:
// the wait before a check that such a timer did nothing. False after timeoutMs.
bool LetTimerRounds(int periodMs, int rounds, int timeoutMs = 60000);

// The path of a file in the source tree (test data).
QString SourcePath(const QString& relative);

// Where a test saves a picture of a window for a person to look at: name + ".png" in the build
// folder's "screenshots", which is created when missing.
QString ScreenshotPath(const QString& name);

} // namespace quobra::test
