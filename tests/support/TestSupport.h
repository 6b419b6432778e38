#pragma once

#include <QString>

namespace quobra::test {

// One line "KEY=value" file written by a server fixture, read back as a map lookup.
// Returns an empty string when the fixture or the key is missing.
QString ServerValue(const QString& fixture, const QString& key);

// The path of a file in the source tree (test data).
QString SourcePath(const QString& relative);

// Where a test saves a picture of a window for a person to look at: name + ".png" in the build
// folder's "screenshots", which is created when missing.
QString ScreenshotPath(const QString& name);

} // namespace quobra::test
