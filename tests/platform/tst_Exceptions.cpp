#include "platform/Exceptions.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace quobra;

class tst_Exceptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void guardReportsTheFiveKinds_data();
    void guardReportsTheFiveKinds();
    void guardRunsBodyToItsEnd();
    void otherErrorsPropagate();

private:
    QList<QStringList> reports;
};

void tst_Exceptions::init()
{
    reports.clear();
    SetExceptionReporter([this](const QString& location, const QString& kind) {
        reports.append({location, kind});
    });
}

void tst_Exceptions::cleanup()
{
    SetExceptionReporter({});
}

void tst_Exceptions::guardReportsTheFiveKinds_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("kind");
    QTest::newRow("nil object") << 0 << "Nil Object Exception";
    QTest::newRow("out of bounds") << 1 << "Out of Bounds Exception";
    QTest::newRow("type mismatch") << 2 << "Type Mismatch Exception";
    QTest::newRow("illegal cast") << 3 << "Illegal cast Exception";
    QTest::newRow("stack overflow") << 4 << "Stack overflow Exception";
}

void tst_Exceptions::guardReportsTheFiveKinds()
{
    QFETCH(int, which);
    QFETCH(QString, kind);
    const QString location = QStringLiteral("[Main] Prefs_Load (method)");
    bool reachedEnd = false;
    const bool ran = Guard(location, [&] {
        switch (which) {
        case 0: RequireObject(std::shared_ptr<int>(), "value"); break;
        case 1: throw OutOfBoundsException(QStringLiteral("row 7"));
        case 2: throw TypeMismatchException();
        case 3: throw IllegalCastException();
        case 4: throw StackOverflowException();
        }
        reachedEnd = true;
    });
    QVERIFY(!ran);
    QVERIFY(!reachedEnd);
    QCOMPARE(reports, QList<QStringList>({{location, kind}}));
}

void tst_Exceptions::guardRunsBodyToItsEnd()
{
    int calls = 0;
    QVERIFY(Guard(QStringLiteral("[Dlg_Main] LB_Files.DragOver (event)"), [&] { ++calls; }));
    QCOMPARE(calls, 1);
    QVERIFY(reports.isEmpty());
}

void tst_Exceptions::otherErrorsPropagate()
{
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
        Guard(QStringLiteral("[Main] Opening (event)"), [] { throw std::runtime_error("disk full"); }));
    QVERIFY(reports.isEmpty());
}

QTEST_APPLESS_MAIN(tst_Exceptions)
#include "tst_Exceptions.moc"
