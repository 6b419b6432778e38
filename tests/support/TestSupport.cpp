#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace quobra::test {

QString ServerValue(const QString& fixture, const QString& key)
{
    QString dir = qEnvironmentVariable("QUOBRA_TEST_SERVERS_DIR", QStringLiteral(QUOBRA_TEST_SERVERS_DIR));
    QFile file(dir + QLatin1Char('/') + fixture + QStringLiteral(".env"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq) == key)
            return line.mid(eq + 1);
    }
    return {};
}

QString SourcePath(const QString& relative)
{
    return QStringLiteral(QUOBRA_SOURCE_DIR) + QLatin1Char('/') + relative;
}

QString ScreenshotPath(const QString& name)
{
    const QString dir = QStringLiteral(QUOBRA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace quobra::test
