#include "app/Main.h"

#include "platform/Exceptions.h"

namespace quobra {

namespace {

constexpr qsizetype kRecentLimit = 26;

// A TAB would add a field to the entry's line in the preferences file, CR or LF another line.
bool FitsInField(const QString& value)
{
    return !value.contains(QLatin1Char('\t')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n'));
}

} // namespace

void Main::Interface_UpdateRecentItemMenu(const QString& name, const QString& address, qint64 protocol,
                                          const QString& path, const QString& path2)
{
    Guard(QStringLiteral("[Main] Interface_UpdateRecentItemMenu (method)"), [&] {
        if (!FitsInField(name) || !FitsInField(address) || !FitsInField(path) || !FitsInField(path2))
            return;
        const QChar tab = QLatin1Char('\t');
        const QString tag = name + tab + address + tab + path + tab + path2 + tab + QString::number(protocol);
        // The older entry of the same location stays in the list, hidden.
        for (cRecentMenuItem& entry : RecentMenuItem) {
            if (entry.Tag.isEmpty())
                continue;
            if (entry.Tag.compare(tag, Qt::CaseInsensitive) == 0) {
                entry.Visible = false;
                break;
            }
        }
        cRecentMenuItem item;
        item.Text = cRecentMenuItem::Caption(name, address, protocol, path2);
        item.Tag = tag;
        item.Visible = true;
        RecentMenuItem.prepend(item);
        if (RecentMenuItem.size() > kRecentLimit)
            RecentMenuItem.removeLast();
        Interface_RefreshMenus();
    });
}

void Main::Interface_ClearRecentItemMenu()
{
    RecentMenuItem.clear();
    Interface_RefreshMenus();
    Prefs_Save();
}

} // namespace quobra
