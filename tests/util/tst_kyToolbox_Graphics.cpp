/*
 * Checks that the pixel width measured for a string behaves sensibly for a named font, the
 * "System" name and an unknown name. An empty string must measure zero with the flag either way,
 * and four W's must be wider than one. Setting the flag must never narrow the text, and size 24
 * must be wider than size 12.
 */
#include "util/kyToolbox_Graphics.h"

#include <QTest>

using namespace quobra;

class tst_kyToolbox_Graphics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textWidth_data();
    void textWidth();
};

void tst_kyToolbox_Graphics::textWidth_data()
{
    QTest::addColumn<QString>("fontName");
    QTest::newRow("named font") << "DejaVu Sans";
    QTest::newRow("system font") << "System";
    QTest::newRow("unknown font falls back") << "No Such Font";
}

void tst_kyToolbox_Graphics::textWidth()
{
    QFETCH(QString, fontName);
    QCOMPARE(kyToolbox::Graph_GetTextSizeinPixels(QString(), fontName, 12, false), 0);
    QCOMPARE(kyToolbox::Graph_GetTextSizeinPixels(QString(), fontName, 12, true), 0);

    const int one = kyToolbox::Graph_GetTextSizeinPixels(QStringLiteral("W"), fontName, 12, false);
    const int four = kyToolbox::Graph_GetTextSizeinPixels(QStringLiteral("WWWW"), fontName, 12, false);
    QVERIFY(one > 0);
    QVERIFY2(four > one, qPrintable(QStringLiteral("%1 vs %2").arg(four).arg(one)));

    const QString caption = QStringLiteral("Download Folder");
    const int regular = kyToolbox::Graph_GetTextSizeinPixels(caption, fontName, 12, false);
    QVERIFY(kyToolbox::Graph_GetTextSizeinPixels(caption, fontName, 12, true) >= regular);
    QVERIFY(kyToolbox::Graph_GetTextSizeinPixels(caption, fontName, 24, false) > regular);
}

// QTEST_MAIN creates an application object, which Qt font measurement needs.
QTEST_MAIN(tst_kyToolbox_Graphics)
#include "tst_kyToolbox_Graphics.moc"
