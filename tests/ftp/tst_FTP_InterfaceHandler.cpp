// The event interface: unbound questions answer their defaults, bound ones the handler's answer.
#include "ftp/FTP_InterfaceHandler.h"

#include <QtTest>

using namespace quobra;

// Each private slot is run by QtTest as one test case, in declaration order.
class FTP_InterfaceHandlerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unboundEventsAnswerDefaults()
    {
        // With no event bound, each Send_ call answers a default: 0 for the overwrite questions,
        // false for renaming, an empty string, a null window, and nothing for a void event.
        const FTP_InterfaceHandler handler;
        QCOMPARE(handler.Send_FileUploadOverwrite(QFileInfo()), 0);
        QCOMPARE(handler.Send_FileDownloadOverwrite(QFileInfo()), 0);
        QCOMPARE(handler.Send_FileRenamingOverwrite(QStringLiteral("a"), QStringLiteral("b"), 1, DesktopWindow()), false);
        QCOMPARE(handler.Send_TransferType(), QString());
        QVERIFY(handler.Send_FileOpen(QStringLiteral("a"), QStringLiteral("/"), QFileInfo()).isNull());
        handler.Send_DirectoryListComplete(); // nothing happens
        // IsEventImplemented looks an event up by its name and reports whether a handler has been
        // assigned to it.
        QVERIFY(!handler.IsEventImplemented(u"TransferType"));
    }

    void boundEventsAnswerAndReceiveTheirArguments()
    {
        FTP_InterfaceHandler handler;
        QObject window;
        // An event is bound by assigning a callable to the member of the same name; Send_ then
        // forwards its arguments and returns the callable's answer.
        handler.TransferType = [] { return QStringLiteral("I"); };
        handler.FileOpen = [&](const QString& name, const QString& path, const QFileInfo&) {
            // The window comes back only for this exact name and path, so a matching answer proves
            // both arguments arrived in their own slots.
            return name == QStringLiteral("a.txt") && path == QStringLiteral("/www") ? DesktopWindow(&window) : DesktopWindow();
        };
        QList<qint64> progress;
        handler.DataTransferProgress = [&](const QString& name, qint64 bytes, qint64 size, const QString& task, qint64 row,
                                           qint64 number, qint64 count) {
            // Collecting the numbers in call order lets one comparison show that each reached its
            // parameter, and that a negative row passes unchanged.
            progress << bytes << size << row << number << count;
            QCOMPARE(name, QStringLiteral("f"));
            QCOMPARE(task, QStringLiteral("RETR"));
        };
        QCOMPARE(handler.Send_TransferType(), QStringLiteral("I"));
        QCOMPARE(handler.Send_FileOpen(QStringLiteral("a.txt"), QStringLiteral("/www"), QFileInfo()).data(), &window);
        handler.Send_DataTransferProgress(QStringLiteral("f"), 10, 100, QStringLiteral("RETR"), -1, 1, 2);
        QCOMPARE(progress, (QList<qint64>{10, 100, -1, 1, 2}));
        QVERIFY(handler.IsEventImplemented(u"TransferType"));
        QVERIFY(handler.IsEventImplemented(u"DataTransferProgress"));
        // A name that matches no event reads as unbound rather than failing.
        QVERIFY(!handler.IsEventImplemented(u"NoSuchEvent"));
    }

    // A window that has closed reads as no window.
    void closedWindowReadsAsNone()
    {
        FTP_InterfaceHandler handler;
        // The window lives on the heap so it can be deleted while the answer still refers to it.
        auto* window = new QObject;
        // The lambda captures the pointer by reference; it is called once, before the delete.
        handler.FileOpen = [&](const QString&, const QString&, const QFileInfo&) { return DesktopWindow(window); };
        const DesktopWindow answer = handler.Send_FileOpen(QString(), QString(), QFileInfo());
        delete window;
        QVERIFY(answer.isNull());
    }
};

QTEST_GUILESS_MAIN(FTP_InterfaceHandlerTest)
#include "tst_FTP_InterfaceHandler.moc"
