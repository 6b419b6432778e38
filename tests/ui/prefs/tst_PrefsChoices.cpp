// The preferences window's decisions as tables: size rows and what they stand for, fonts,
// themes, the text-file list as rows and back, and the sounds found in sound folders.
#include "texts/GenericStrings.h"
#include "ui/prefs/PrefsChoices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;

namespace {

// Creates the parent folders first, then returns true only when the file opened and every byte was
// written.
bool Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The same 48-byte wave header used in tst_Dlg_Prefs, enough for FindSounds and ResolveSound to
// accept the file.
QByteArray Wave()
{
    return QByteArray("RIFF") + QByteArray(4, '\0') + QByteArray("WAVEfmt ") + QByteArray(32, '\0');
}

} // namespace

// Checks the preferences window's choice functions on their own, without showing the window.
class tst_PrefsChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeRowsByLanguage_data();
    void sizeRowsByLanguage();
    void storedSizeSelectsRow_data();
    void storedSizeSelectsRow();
    void rowStandsForSize();
    void fonts_data();
    void fonts();
    void themes_data();
    void themes();
    void textFileRows_data();
    void textFileRows();
    void serializeTextFiles_data();
    void serializeTextFiles();
    void findSounds();
    void resolveSound();
};

void tst_PrefsChoices::sizeRowsByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("larger");
    QTest::newRow("US") << "US" << false;
    QTest::newRow("FR") << "FR" << false;
    QTest::newRow("RU") << "RU" << false;
    // The lower-case "jp" and "sch" also get the larger rows, so the language code match ignores
    // case.
    for (const char* code : {"SCH", "TCH", "JP", "KR", "AR", "HE", "jp", "sch"})
        QTest::newRow(code) << code << true;
}

void tst_PrefsChoices::sizeRowsByLanguage()
{
    QFETCH(QString, language);
    QFETCH(bool, larger);
    QCOMPARE(PrefsChoices::ListSizesIncludeLarger(language), larger);
    const QStringList rows = PrefsChoices::SizeRowTexts(larger);
    // With the Default row and the separator: 7 rows ending "13", or 10 ending "18".
    QCOMPARE(rows.size() + 2, larger ? 10 : 7);
    QCOMPARE(rows.last(), larger ? QStringLiteral("18") : QStringLiteral("13"));
    QCOMPARE(rows.first(), QStringLiteral("9"));
}

// The row count is 7 for the US list and 10 for the larger list. Row 0 is Default, row 1 is the
// separator, and the offered sizes start at row 2.
void tst_PrefsChoices::storedSizeSelectsRow_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("usRow");
    QTest::addColumn<int>("jpRow");
    // 12 selects the Default row even though row 5 also stands for 12.
    QTest::newRow("12 is the Default row") << qint64(12) << 0 << 0;
    QTest::newRow("9") << qint64(9) << 2 << 2;
    QTest::newRow("10") << qint64(10) << 3 << 3;
    QTest::newRow("11") << qint64(11) << 4 << 4;
    QTest::newRow("13") << qint64(13) << 6 << 6;
    // A size the shorter list does not offer falls back to Default. With 10 rows, 14 is found at
    // row 7.
    QTest::newRow("14 missing in US") << qint64(14) << 0 << 7;
    QTest::newRow("16 missing in US") << qint64(16) << 0 << 8;
    QTest::newRow("18 missing in US") << qint64(18) << 0 << 9;
    // Sizes between the offered ones, above them, zero or negative all fall back to row 0.
    for (qint64 other : {24, 15, 17, 0, -3})
        QTest::newRow(qPrintable(QString::number(other))) << other << 0 << 0;
}

void tst_PrefsChoices::storedSizeSelectsRow()
{
    QFETCH(qint64, size);
    QFETCH(int, usRow);
    QFETCH(int, jpRow);
    QCOMPARE(PrefsChoices::SizeRowFor(size, 7), usRow);
    QCOMPARE(PrefsChoices::SizeRowFor(size, 10), jpRow);
}

void tst_PrefsChoices::rowStandsForSize()
{
    // Row 0 (Default), row 1 (the separator) and row 5 all stand for 12, as does a negative row.
    const QList<qint64> expected {12, 12, 9, 10, 11, 12, 13, 14, 16, 18};
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(PrefsChoices::SizeForRow(row), expected.at(row));
    QCOMPARE(PrefsChoices::SizeForRow(-1), qint64(12));
    // Every offered row that a stored size selects stands for that size again.
    for (qint64 size : {9, 10, 11, 12, 13, 14, 16, 18})
        QCOMPARE(PrefsChoices::SizeForRow(PrefsChoices::SizeRowFor(size, 10)), size);
}

void tst_PrefsChoices::fonts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("storedOnOk");
    // The stored name is matched against the popup rows with case ignored. A stored "System"
    // selects the Default row (0), not the row named System, and saves back as "System".
    QTest::newRow("System") << "System" << 0 << "System";
    QTest::newRow("system, though a family is named so") << "system" << 0 << "System";
    // An installed family found in another case selects its row, and OK stores the row's spelling.
    QTest::newRow("installed, other case") << "dejavu sans" << 3 << "DejaVu Sans";
    QTest::newRow("not installed") << "Gone Font" << 0 << "System";
    QTest::newRow("empty") << "" << 0 << "System";
    QTest::newRow("the Default text is not a family") << "Default" << 0 << "System";
}

void tst_PrefsChoices::fonts()
{
    QFETCH(QString, stored);
    QFETCH(int, row);
    QFETCH(QString, storedOnOk);
    const QStringList rows {GenericStrings::kDefault(), QString(), QStringLiteral("System"), QStringLiteral("DejaVu Sans")};
    // Feeds the row chosen for the stored name back into FontForRow, so each row checks what an
    // untouched OK would write.
    QCOMPARE(PrefsChoices::FontForRow(rows.at(PrefsChoices::FontRowFor(stored, rows)), GenericStrings::kDefault()),
             storedOnOk);
    QCOMPARE(PrefsChoices::FontRowFor(stored, rows), row);
    // Text that names no row is stored as "System".
    QCOMPARE(PrefsChoices::FontForRow(QStringLiteral("-"), GenericStrings::kDefault()), QStringLiteral("System"));
}

void tst_PrefsChoices::themes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    // The match ignores case, and unknown or empty names select row 0.
    QTest::newRow("first") << "Ambiance" << 0;
    QTest::newRow("lower case") << "vibrantink" << 32;
    QTest::newRow("mixed case") << "iPlastic" << 12;
    QTest::newRow("last") << "XCode" << 33;
    QTest::newRow("unknown") << "Solarized" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_PrefsChoices::themes()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QCOMPARE(PrefsChoices::ThemeRowFor(name), row);
}

void tst_PrefsChoices::textFileRows_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("rows");
    // Loading splits on commas and sorts with case ignored. It keeps empty pieces as empty rows,
    // which sort first, and leaves blanks, dots and duplicates as typed.
    QTest::newRow("sorted, case kept") << "txt,HTML,css" << QStringList {"css", "HTML", "txt"};
    QTest::newRow("two commas") << "b,,a" << QStringList {"", "a", "b"};
    QTest::newRow("leading and trailing comma") << ",a," << QStringList {"", "", "a"};
    QTest::newRow("kept as typed") << " .txt,txt,txt" << QStringList {" .txt", "txt", "txt"};
    // An empty string gives no rows at all, not one empty row.
    QTest::newRow("empty") << "" << QStringList {};
}

void tst_PrefsChoices::textFileRows()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, rows);
    QCOMPARE(PrefsChoices::TextFileRows(stored), rows);
}

void tst_PrefsChoices::serializeTextFiles_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("stored");
    // Saving trims each row, drops the empty ones and sorts with case ignored. " log " becomes
    // "log" ahead of "txt".
    QTest::newRow("blanks and empty rows go") << QStringList {"txt", "  log ", ""} << "log,txt";
    QTest::newRow("case ignored in order") << QStringList {"b", "A"} << "A,b";
    QTest::newRow("duplicates stay") << QStringList {"txt", "txt"} << "txt,txt";
    // A row typed as "a,b" is written as is, so it loads back as the two rows a and b and saves
    // the same again.
    QTest::newRow("a comma stays") << QStringList {"a,b"} << "a,b";
    QTest::newRow("a dot stays") << QStringList {".txt"} << ".txt";
    QTest::newRow("nothing") << QStringList {} << "";
    QTest::newRow("only empty rows") << QStringList {"", " "} << "";
}

void tst_PrefsChoices::serializeTextFiles()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, stored);
    QCOMPARE(PrefsChoices::SerializeTextFiles(rows), stored);
    // A saved list loads as the same rows and saves the same again.
    QCOMPARE(PrefsChoices::SerializeTextFiles(PrefsChoices::TextFileRows(stored)), stored);
}

void tst_PrefsChoices::findSounds()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString user = dir.filePath(QStringLiteral("user"));
    const QString system = dir.filePath(QStringLiteral("system"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(Write(user + "/bell.wav", Wave()));
    QVERIFY(Write(system + "/theme/stereo/bell.wav", Wave()));
    // The upper-case .WAV extension is accepted, and the row text keeps the file's case ("Alarm").
    QVERIFY(Write(system + "/Alarm.WAV", Wave()));
    // Only the last ".wav" is removed, so "a.wav.wav" is listed as "a".
    QVERIFY(Write(system + "/a.wav.wav", Wave()));
    QVERIFY(Write(system + "/chime.oga", "OggS"));
    // These files are chosen by content: chime.oga and a .wav file that holds only text are both
    // left out.
    QVERIFY(Write(system + "/fake.wav", "not a wave file at all"));
    QVERIFY(Write(outside + "/linked.wav", Wave()));
    QVERIFY(QFile::link(outside, system + "/link-to-folder"));
    // A link to a file is listed under the link's own name, while the folder link above is not
    // entered.
    QVERIFY(QFile::link(user + "/bell.wav", user + "/link-to-file.wav"));

    const QList<PrefsChoices::SoundRow> rows =
        PrefsChoices::FindSounds({user, dir.filePath(QStringLiteral("missing")), system});
    QStringList texts;
    QStringList references;
    for (const PrefsChoices::SoundRow& row : rows) {
        texts << row.Text;
        references << row.Reference;
    }
    // Sorted with case ignored; of the two "bell" the user's first; no link into a folder
    // followed; only what the player plays.
    QCOMPARE(texts, (QStringList {"a", "Alarm", "bell", "bell", "link-to-file"}));
    QCOMPARE(references.at(2), user + "/bell.wav");
    QCOMPARE(references.at(3), system + "/theme/stereo/bell.wav");
    QVERIFY(PrefsChoices::FindSounds({dir.filePath(QStringLiteral("missing"))}).isEmpty());
}

void tst_PrefsChoices::resolveSound()
{
    QTemporaryDir dir;
    // Only this existing wave file, given as a full path, resolves to itself. Every other stored
    // value resolves to an empty string, and SoundToPlay falls back to the built-in sound.
    const QString wave = dir.filePath(QStringLiteral("done.wav"));
    QVERIFY(Write(wave, Wave()));
    QVERIFY(Write(dir.filePath(QStringLiteral("text.wav")), "hello there, not a sound"));
    QCOMPARE(PrefsChoices::ResolveSound(wave), wave);
    QCOMPARE(PrefsChoices::SoundToPlay(wave), wave);
    for (const QString& stored : {GenericStrings::kDefault(), QStringLiteral("default"), QString(), QStringLiteral("  "),
                                  dir.filePath(QStringLiteral("gone.wav")), dir.filePath(QStringLiteral("text.wav")),
                                  QStringLiteral("done.wav"), dir.path()}) {
        QVERIFY2(PrefsChoices::ResolveSound(stored).isEmpty(), qPrintable(stored));
        QCOMPARE(PrefsChoices::SoundToPlay(stored), PrefsChoices::BuiltInSound());
    }
}

// Runs as a console application without a GUI.
QTEST_GUILESS_MAIN(tst_PrefsChoices)
#include "tst_PrefsChoices.moc"
