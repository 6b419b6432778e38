/*
 * Checks that a sample of text lookups return their English defaults exactly while no catalogue is
 * installed. englishDefault_data builds one row per text, pairing a pointer to the lookup function
 * with the expected string. englishDefault fetches each row, calls the function with an empty
 * string, compares the result, and then checks that two more calls agree.
 * writeReviewEndsInLineFeed checks one text's trailing line feed by length as well as by content.
 */
#include "texts/Texts.h"

#include <QTest>

using namespace quobra;

using TextFn = QString (*)(const QString&);
// Makes the function-pointer type known to Qt's meta-type system, so that QTest can hold it in a
// data column and QFETCH can read it back.
Q_DECLARE_METATYPE(TextFn)

// With no catalogue installed every text comes back as its English default, character for
// character. The rows are the texts most easily damaged by an edit: dots, apostrophes,
// embedded quotes, placeholders, a non-ASCII character and a trailing line feed.
class TextsEnglishTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void englishDefault_data();
    void englishDefault();
    void writeReviewEndsInLineFeed();
};

void TextsEnglishTest::englishDefault_data()
{
    // Each row runs as its own test case and is reported under its row name when it fails, so row
    // order carries no meaning.
    QTest::addColumn<TextFn>("text");
    QTest::addColumn<QString>("expected");

    // Each lookup is taken by address as a TextFn, so every function listed here must take a const
    // QString& and return a QString.
    QTest::newRow("straight apostrophe") << TextFn(&kStandardButtons::kDoNotSaveBtn) << QStringLiteral("Don't Save");
    QTest::newRow("three full stops") << TextFn(&kStandardButtons::kSaveAsBtn) << QStringLiteral("Save As...");
    QTest::newRow("lower case after first word") << TextFn(&kStandardButtons::kApplyToAllBtn) << QStringLiteral("Apply to all");
    // The placeholder must come back unfilled: "%1" stays in the string, followed by the three
    // dots.
    QTest::newRow("placeholder kept") << TextFn(&StandardMenus::kAppleAboutMenu) << QStringLiteral("About %1...");
    QTest::newRow("typographic apostrophe")
        << TextFn(&kGenericAlerts::kAlert_SaveChangesBeforeClosing_Explanation)
        << QStringLiteral("If you don\u2019t save, your changes will be lost.");
    // The text has four dots, not three and not an ellipsis character, so a change that normalises
    // punctuation fails this row.
    QTest::newRow("four full stops") << TextFn(&GenericStatus::kStatus_CalculatingFolderSize)
                                     << QStringLiteral("Calculating folder size....");
    QTest::newRow("embedded double quotes") << TextFn(&GenericStatus::kStatus_LoadingCustom)
                                            << QStringLiteral("Loading \"%1\"...");
    QTest::newRow("embedded quotes and question mark") << TextFn(&Multilingua::kWhereIs)
                                                       << QStringLiteral("Where is \"%1\"?");
    QTest::newRow("embedded quotes mid-sentence")
        << TextFn(&kAlerts::kAlert_FolderAlreadyExistsReplace)
        << QStringLiteral("A folder named \"%1\" already exists in the destination. Do you want to replace it?");
    QTest::newRow("two placeholders in order") << TextFn(&kAlerts::kAlert_MoveCopySelectedItem)
                                               << QStringLiteral("Are you sure you want to move or copy '%1' to '%2'?");
    // Both %1 marks must survive, because QString::arg replaces every occurrence of the
    // lowest-numbered mark and so fills both with the same value.
    QTest::newRow("same placeholder twice")
        << TextFn(&kErrors::kError_DirectoryNotFound)
        << QStringLiteral("Impossible to access '%1' on this server. Either you are not allowed to or '%1' doesn't exist.");
    // Neighbouring texts spell this word in two different ways, and each spelling must stay
    // exactly as written; correcting either one changes the returned string.
    QTest::newRow("spelling ocurred kept") << TextFn(&kErrors::kError_DirectoryCreationFailure)
                                           << QStringLiteral("An error ocurred while creating the folder '%1'.");
    QTest::newRow("spelling occurred kept")
        << TextFn(&kErrors::kError_AuthenticationFailure)
        << QStringLiteral("An authentication error occurred while communicating with the server. Check your account settings and try again.");
    QTest::newRow("progress text without dots") << TextFn(&kStatus::kStatus_DownloadingFile)
                                                << QStringLiteral("Downloading '%1'");
    // The expected text has no %1 in it, so any value a caller fills in has nowhere to go.
    QTest::newRow("no placeholder although callers fill one")
        << TextFn(&kCheckForUpdates::kCheckforUpdatesatLaunchComment)
        << QStringLiteral("This helps make sure that you always have the latest version. This check may be turned off in the General preferences.");
    // The expected text is the bare word, with no sign attached.
    QTest::newRow("lock sign is the caller's") << TextFn(&GenericStrings::kAutomatic) << QStringLiteral("Automatic");
    QTest::newRow("lower-case word") << TextFn(&GenericStrings::kUntitled) << QStringLiteral("untitled");
    QTest::newRow("digit without placeholder") << TextFn(&GenericStrings::kOneReview) << QStringLiteral("1 review");
    QTest::newRow("label keeps its colon") << TextFn(&GenericStrings::kFileKindLabel) << QStringLiteral("Kind:");
    QTest::newRow("lower-case ago") << TextFn(&Dates::kDate_ThreeDaysAgo) << QStringLiteral("Three Days ago");
    QTest::newRow("language code") << TextFn(&Version::kLanguageCode) << QStringLiteral("US");
    QTest::newRow("font name") << TextFn(&Internal::kDefaultProportionalFont) << QStringLiteral("Monaco");
    QTest::newRow("written as shipped") << TextFn(&kMenus::kSendFTPCommand) << QStringLiteral("Send a FTP Command...");
}

void TextsEnglishTest::englishDefault()
{
    QFETCH(TextFn, text);
    QFETCH(QString, expected);

    // The function is called with an empty string, and the expected values are what each lookup
    // returns for that argument.
    QCOMPARE(text(QString()), expected);
    // Menus recognise a chosen entry by a fresh lookup, so lookups must repeat exactly.
    QCOMPARE(text(QString()), text(QString()));
}

void TextsEnglishTest::writeReviewEndsInLineFeed()
{
    const QString text = GenericStrings::kWriteReview();
    // 15 characters are the 14 of "Write a Review" plus the line feed, so a dropped or doubled
    // line feed shows up first as a length mismatch.
    QCOMPARE(text.size(), 15);
    QCOMPARE(text, QStringLiteral("Write a Review\n"));
}

QTEST_GUILESS_MAIN(TextsEnglishTest)
#include "TextsEnglishTest.moc"
