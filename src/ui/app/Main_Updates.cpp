// The update check at launch.
#include "app/Main.h"

#include "platform/Exceptions.h"
#include "texts/kCheckForUpdates.h"
#include "texts/kStandardButtons.h"
#include "util/kyToolbox.h"
#include "util/kyToolbox_Alert.h"

namespace quobra {

void Main::Prefs_CheckForUpdates()
{
    Guard(QStringLiteral("[Main] Prefs_CheckForUpdates (method)"), [&] {
        const qint64 today = kyToolbox::Date_ConvertToNumber(Date::Now());
        // At most one check a day; a setting of 0 never checks or asks.
        if (today == Prefs_LastUpdateCheckDate || Prefs_CheckForUpdatesAtLaunch == 0)
            return;
        Prefs_LastUpdateCheckDate = today;
        auto check = [this](bool interactive) {
            if (VersionChecker_Check)
                VersionChecker_Check(QStringLiteral("11"), QStringLiteral("Quobra"), interactive);
        };
        // Saved at once: a window opened before the next save reloads the file, and would
        // otherwise bring back the old date and setting.
        if (Prefs_CheckForUpdatesAtLaunch == 1) {
            Prefs_Save();
            check(false);
            return;
        }
        const QString product = QStringLiteral("Quobra");
        // Asked for any setting other than 0 and 1.
        const int answer = kyToolbox::Interface_ShowAlert(
            3, kCheckForUpdates::kSoftwareUpdate(),
            kCheckForUpdates::kCheckforUpdatesatLaunchMessage().replace(QLatin1String("%1"), product),
            kCheckForUpdates::kCheckforUpdatesatLaunchComment().replace(QLatin1String("%1"), product),
            kStandardButtons::kActivateBtn(), kStandardButtons::kDeactivateBtn(), kCheckForUpdates::kCheckNowBtn(),
            true, true, nullptr, false);
        // Answer 1 turns the check on and checks quietly; 2 keeps the setting, saves the date and
        // checks interactively; anything else turns it off.
        switch (answer) {
        case 1:
            Prefs_CheckForUpdatesAtLaunch = 1;
            Prefs_Save();
            check(false);
            break;
        case 2:
            Prefs_Save();
            check(true);
            break;
        default:
            Prefs_CheckForUpdatesAtLaunch = 0;
            Prefs_Save();
            break;
        }
    });
}

} // namespace quobra
