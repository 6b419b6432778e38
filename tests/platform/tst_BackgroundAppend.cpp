#include "platform/BackgroundAppend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;

class tst_BackgroundAppend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Blocks for several files, interleaved, arrive whole and in order, owner-only; one for a
    // file that cannot be made is dropped without holding up the rest.
    void blocksArriveInOrder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString a = folder.filePath(QStringLiteral("a.log"));
        const QString b = folder.filePath(QStringLiteral("b.log"));
        const QByteArray large(3 << 20, 'x');
        QByteArray wantA;
        QByteArray wantB;
        for (int i = 0; i < 50; ++i) {
            const QByteArray line = QByteArray::number(i) + '\n';
            BackgroundAppend::Append(a, line);
            wantA += line;
            BackgroundAppend::Append(folder.filePath(QStringLiteral("missing/c.log")), line);
            BackgroundAppend::Append(b, line + line);
            wantB += line + line;
            if (i == 25) {
                BackgroundAppend::Append(a, large);
                wantA += large;
            }
        }
        BackgroundAppend::Wait();
        auto read = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        };
        QCOMPARE(read(a), wantA);
        QCOMPARE(read(b), wantB);
        QCOMPARE(QFile::permissions(a) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("missing/c.log"))));

        // Wait with nothing handed over returns at once; an empty block writes nothing.
        BackgroundAppend::Append(folder.filePath(QStringLiteral("empty.log")), QByteArray());
        BackgroundAppend::Wait();
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("empty.log"))));
    }
};

QTEST_APPLESS_MAIN(tst_BackgroundAppend)
#include "tst_BackgroundAppend.moc"
