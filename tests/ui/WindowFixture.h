#pragma once

// What the window tests share: the application started offscreen in the test's own home with
// a large screen, alerts recorded and answered by the test, and screenshots saved under the
// build folder for a person to look at.
#include "ui/app/ShellFixture.h"

#include "support/TestSupport.h"
#include "util/kyToolbox_Screens.h"

#include <QList>

namespace quobra::test {

struct AlertScript
{
    // Every alert shown, in order.
    QList<kyToolbox::AlertRequest> Shown;
    // Answers given in order; once they run out, Default answers.
    QList<int> Answers;
    int Default = 0;
};

inline AlertScript& Alerts()
{
    static AlertScript script;
    return script;
}

// A fresh launch with this preferences file; the first main window is open when it returns.
inline void StartApplication(const QByteArray& prefs = QuietPrefs())
{
    Alerts() = AlertScript();
    FreshLaunch([](const kyToolbox::AlertRequest& request) {
        AlertScript& script = Alerts();
        script.Shown.append(request);
        return script.Answers.isEmpty() ? script.Default : script.Answers.takeFirst();
    });
    kyToolbox::SetScreensProvider([] { return QList<kyToolbox::ScreenArea> {{0, 0, 0, 0, 1920, 1080}}; });
    WriteFile(PrefsPath(), prefs);
    Application().Start();
}

inline Dlg_Main* FirstWindow()
{
    const QList<Dlg_Main*> windows = OpenWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

// Saves what the widget shows now as a PNG under the build folder's "screenshots".
inline bool SaveScreenshot(QWidget* widget, const QString& name)
{
    QCoreApplication::processEvents();
    return widget->grab().save(ScreenshotPath(name));
}

} // namespace quobra::test
