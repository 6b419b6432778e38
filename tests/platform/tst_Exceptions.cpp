/*
 * Tests that Guard runs a body and, when it throws one of five error kinds, reports the guard's
 * location and the kind's text, then returns false. Other errors pass through Guard unreported.
 * WithTrail adds its label to the stackTrace of an error that passes it. init installs a reporter
 * that records each (location, kind) pair in reports, and cleanup removes it, so every test and
 * data row starts with an empty list.
 */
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
    void trailNamesTheGuardsPassed_data();
    void trailNamesTheGuardsPassed();
    void trailsBelongToTheirError();

private:
    // One entry per report, as {location, kind}, in the order the reporter was called.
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
    // An empty reporter replaces the one that captures this test object.
    SetExceptionReporter({});
}

void tst_Exceptions::guardReportsTheFiveKinds_data()
{
    // which picks the switch case in guardReportsTheFiveKinds, and kind is the exact text the
    // reporter must get; for example, row 2 throws TypeMismatchException and expects "Type
    // Mismatch Exception".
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
        // RequireObject is given a null shared_ptr, and the row expects it to surface as "Nil
        // Object Exception".
        case 0: RequireObject(std::shared_ptr<int>(), "value"); break;
        case 1: throw OutOfBoundsException(QStringLiteral("row 7"));
        case 2: throw TypeMismatchException();
        case 3: throw IllegalCastException();
        case 4: throw StackOverflowException();
        }
        reachedEnd = true;
    });
    // Guard returns false after catching one of the kinds. The body stops at the throw, so
    // reachedEnd stays false, and exactly one report is expected.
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
    // std::runtime_error is not a guarded kind, so it must leave Guard unchanged and add nothing
    // to reports.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
        Guard(QStringLiteral("[Main] Opening (event)"), [] { throw std::runtime_error("disk full"); }));
    QVERIFY(reports.isEmpty());
}

// An error raised under `depth` nested guarded operations (0: none) reaches its catcher with
// the labels of the guards it passed, innermost first, each after a line end.
void tst_Exceptions::trailNamesTheGuardsPassed_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("trail");
    QTest::newRow("no guard") << 0 << "";
    QTest::newRow("one guard") << 1 << "\nField.Typed";
    QTest::newRow("two nested") << 2 << "\nField.Typed\nField.KeyDown";
}

void tst_Exceptions::trailNamesTheGuardsPassed()
{
    QFETCH(int, depth);
    QFETCH(QString, trail);
    const auto raise = [] { throw OutOfBoundsException(QStringLiteral("row 9")); };
    // inner labels the error first, so at depth 2 the outer "Field.KeyDown" follows it, giving
    // "\nField.Typed\nField.KeyDown".
    const auto inner = [&] { WithTrail("Field.Typed", raise); };
    try {
        if (depth == 0)
            raise();
        else if (depth == 1)
            inner();
        else
            WithTrail("Field.KeyDown", inner);
        // This is reached only if no OutOfBoundsException left the try block.
        QFAIL("the error was swallowed");
    } catch (const OutOfBoundsException& error) {
        QCOMPARE(error.stackTrace, trail);
        QCOMPARE(error.Message, QStringLiteral("row 9"));
    }
    // Anything that is not a runtime error passes unchanged.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, WithTrail("Field.Typed", [] { throw std::runtime_error("x"); }));
}

// Two errors alike in kind and message keep trails of their own.
void tst_Exceptions::trailsBelongToTheirError()
{
    QString first;
    QString second;
    // Both passes throw the same kind and message, and only the WithTrail label differs, so
    // matching trails would show the trail is not kept per error.
    for (QString* trail : {&first, &second}) {
        try {
            WithTrail(trail == &first ? "A.One" : "B.Two", [] { throw NilObjectException(QStringLiteral("same")); });
        } catch (const NilObjectException& error) {
            *trail = error.stackTrace;
        }
    }
    QCOMPARE(first, QStringLiteral("\nA.One"));
    QCOMPARE(second, QStringLiteral("\nB.Two"));
}

// The tests run without an application object, and init and cleanup wrap every test function and
// data row.
QTEST_APPLESS_MAIN(tst_Exceptions)
#include "tst_Exceptions.moc"
