/*
 * Checks that DetachedProcess::Start returns only once the program already runs, in its own
 * session, not as our child, and holding none of our descriptors beyond the standard three. It
 * also checks that Start returns false and sets the pid to -1 when the program is missing, not
 * executable or a folder.
 */
#include "platform/DetachedProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quobra;

class tst_DetachedProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A started program runs on its own: in another session, not our child, and with none of
    // our descriptors beyond the standard three, also those made without close-on-exec.
    void runsWithOnlyTheStandardDescriptors()
    {
        int pair[2];
        // The pair is made without close-on-exec, so a plain fork and exec would pass both
        // descriptors on; the started program must still hold none of them.
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
        const auto closePair = qScopeGuard([&pair] {
            ::close(pair[0]);
            ::close(pair[1]);
        });
        qint64 pid = 0;
        QVERIFY(DetachedProcess::Start(QStringLiteral("sleep"), {QStringLiteral("600")}, &pid));
        QVERIFY(pid > 0);
        // The guard kills the program even when a check fails, since it is not our child and would
        // otherwise keep sleeping for 600 seconds.
        const auto end = qScopeGuard([pid] { ::kill(pid_t(pid), SIGKILL); });
        // It already runs the program, no longer a copy of us.
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QVERIFY(comm.open(QIODevice::ReadOnly));
        // Reading "sleep" as the command name shows the exec had already happened when Start
        // returned.
        QCOMPARE(comm.readAll(), QByteArray("sleep\n"));
        const QStringList inherited = test::InheritedDescriptors(pid);
        QVERIFY2(inherited.isEmpty(), qPrintable(inherited.join(u", ")));
        QVERIFY(::getsid(pid_t(pid)) != ::getsid(0));
        // waitpid failing with ECHILD shows the started process is not our child.
        QCOMPARE(::waitpid(pid_t(pid), nullptr, WNOHANG), -1);
        QCOMPARE(errno, ECHILD);
    }

    void refusedWhenItCannotRun_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("not on PATH") << QStringLiteral("quobra-no-such-program");
        QTest::newRow("not executable") << QStringLiteral("not-executable");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }

    void refusedWhenItCannotRun()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("not-executable")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // Names starting with "quobra-" stay bare so they are searched on PATH; the others become
        // paths inside the temporary folder.
        if (!program.startsWith(QLatin1String("quobra-")))
            program = dir.filePath(program);
        qint64 pid = 0;
        QVERIFY(!DetachedProcess::Start(program, {}, &pid));
        QCOMPARE(pid, -1);
    }
};

QTEST_GUILESS_MAIN(tst_DetachedProcess)
#include "tst_DetachedProcess.moc"
