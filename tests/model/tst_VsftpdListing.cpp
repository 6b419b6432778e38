// Parses a listing captured from vsftpd and checks every entry against the table that
// describes how each file was made (tests/model/data/vsftpd_list_al.about).
#include "model/FTP_DirectoryItemParser.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

using namespace quobra;

namespace {

// One row of the .about table, holding what the parsed listing entry for that name is expected to
// show.
struct Made
{
    QString Type;
    // Permission bits read as octal, including setuid 04000, setgid 02000 and sticky 01000.
    int Mode = 0;
    qint64 Links = 0;
    QString Owner;
    QString Group;
    quint64 Size = 0;
    QDateTime Modified;
    QString Link;
};

// ls-style permission string of an octal mode, with setuid/setgid/sticky letters.
QString PermissionString(int mode)
{
    QString s = QStringLiteral("rwxrwxrwx");
    for (int bit = 0; bit < 9; ++bit) {
        // Character position bit maps to mode bit 8 - bit, so position 0 is 0400 (owner read) and
        // position 8 is 01 (other execute); for example 0754 gives "rwxr-xr--".
        if (!(mode & (1 << (8 - bit))))
            s[bit] = QLatin1Char('-');
    }
    // A special bit shows as the lowercase letter where execute is set and as the uppercase one
    // otherwise, so 04755 gives "rwsr-xr-x" while 04644 gives "rwSr--r--".
    auto special = [&](int flag, int position, char set, char unset) {
        if (mode & flag)
            s[position] = QLatin1Char(s[position] == QLatin1Char('x') ? set : unset);
    };
    special(04000, 2, 's', 'S');
    special(02000, 5, 's', 'S');
    special(01000, 8, 't', 'T');
    return s;
}

} // namespace

class TestVsftpdListing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void capturedListingParsesAsMade()
    {
        QFile about(test::SourcePath(QStringLiteral("tests/model/data/vsftpd_list_al.about")));
        QVERIFY(about.open(QIODevice::ReadOnly));
        QHash<QString, Made> made;
        // Each row has nine tab-separated fields; blank lines and lines starting with '#' are
        // skipped.
        for (const QByteArray& raw : about.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            QCOMPARE(f.size(), 9);
            Made m;
            m.Type = f[1];
            m.Mode = f[2].toInt(nullptr, 8);
            m.Links = f[3].toLongLong();
            m.Owner = f[4];
            m.Group = f[5];
            m.Size = f[6].toULongLong();
            // Table times have minute precision, matching what an ls-style listing can show.
            m.Modified = QDateTime::fromString(f[7], QStringLiteral("yyyy-MM-dd HH:mm"));
            m.Link = f[8];
            // The key drops the first and last character of the name field; a repeated name would
            // replace the earlier row.
            made.insert(f[0].mid(1, f[0].size() - 2), m);
        }
        // Requiring more than 20 rows keeps a missing or cut-short table from passing with few or
        // no comparisons.
        QVERIFY(made.size() > 20);

        QFile listing(test::SourcePath(QStringLiteral("tests/model/data/vsftpd_list_al.txt")));
        QVERIFY(listing.open(QIODevice::ReadOnly));
        const QByteArray bytes = listing.readAll();
        // The capture keeps the server's CRLF line ends, and the last line is terminated too.
        QVERIFY(bytes.endsWith("\r\n"));

        // The capture's own moment, so "Mon DD HH:MM" dates get the capture's year.
        const Date now(2026, 12, 14, 13, 42, 0);
        // The parser's clock always returns the capture moment, so results do not depend on the
        // day the test runs.
        const FTP_DirectoryItemParser parser([now] { return now; });
        QSet<QString> seen;
        for (const QByteArray& raw : bytes.split('\n')) {
            // Splitting at '\n' leaves an empty piece after the final CRLF; every other piece must
            // end in '\r', which is then chopped off.
            if (raw.isEmpty())
                continue;
            QVERIFY(raw.endsWith('\r'));
            const QString line = QString::fromUtf8(raw.chopped(1));
            const FTP_DirectoryItemPtr item = parser.Parse(line);
            QVERIFY(item);
            QVERIFY2(made.contains(item->Name), qPrintable(QStringLiteral("unexpected name [%1]").arg(item->Name)));
            const Made& m = made[item->Name];
            seen.insert(item->Name);
            const QByteArray context = item->Name.toUtf8();
            QVERIFY2(item->Folder == (m.Type == QLatin1String("directory")), context);
            QVERIFY2(item->Linked == (m.Type == QLatin1String("symbolic link")), context);
            QVERIFY2(item->Permissions == PermissionString(m.Mode), context);
            QVERIFY2(item->Links == m.Links, context);
            QVERIFY2(item->Owner == m.Owner && item->Group == m.Group, context);
            // Folders and links are expected with size 0, whatever size the table records for
            // them.
            QVERIFY2(item->Size == (item->Folder || item->Linked ? 0 : m.Size), context);
            QVERIFY2(item->Link == m.Link, context);
            const Date& d = item->ModificationDate;
            QVERIFY2(d.Year == m.Modified.date().year() && d.Month == m.Modified.date().month()
                         && d.Day == m.Modified.date().day(),
                     context);
            // Old entries carry a year instead of a time: the time then comes from the clock.
            const bool yearForm = m.Modified.daysTo(QDateTime(QDate(2026, 12, 14), QTime(13, 42))) > 182;
            // For example, an entry modified 2025-03-01 lies more than 182 days before the
            // capture, so its expected time is 13:42 from the clock.
            const QTime expectedTime = yearForm ? QTime(now.Hour, now.Minute) : m.Modified.time();
            QVERIFY2(d.Hour == expectedTime.hour() && d.Minute == expectedTime.minute(), context);
        }
        // Every parsed name is in the table, so equal counts show that each table row appeared in
        // the listing.
        QCOMPARE(seen.size(), made.size());
    }
};

QTEST_GUILESS_MAIN(TestVsftpdListing)
#include "tst_VsftpdListing.moc"
