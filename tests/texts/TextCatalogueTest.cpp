#include "texts/Catalogue.h"
#include "texts/Texts.h"

#include <QFile>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamWriter>

using namespace quobra;

namespace {

struct Entry
{
    const char* module;
    QString source;
    const char* constant;
    QString translation;
};

// German catalogue entries, keyed the way the text modules look them up. The two pairs
// that share an English text get different translations on purpose.
const QList<Entry>& Entries()
{
    static const QList<Entry> entries = {
        {"kStandardButtons", QStringLiteral("Get Info"), "kGetInfoBtn", QStringLiteral("Informationen")},
        {"kStandardButtons", QStringLiteral("Get Info"), "kGetInfoBtn_Alt1", QStringLiteral("Info")},
        {"kStandardButtons", QStringLiteral("Upload"), "kUploadBtn", QStringLiteral("Hochladen")},
        {"kStandardButtons", QStringLiteral("Upload"), "kUploadBtn_Alt1", QStringLiteral("Auswahl hochladen")},
        {"GenericStrings", QStringLiteral("Name"), "kFileName", QStringLiteral("Dateiname")},
        // Left untranslated, but present with its English text (see translatedLookups()).
        {"GenericStrings", QStringLiteral("Name"), "kFileNameShort", QStringLiteral("Name")},
        {"GenericStrings", QStringLiteral("Write a Review\n"), "kWriteReview", QStringLiteral("Bewertung schreiben\n")},
        {"kGenericAlerts", QStringLiteral("If you don\u2019t save, your changes will be lost."),
         "kAlert_SaveChangesBeforeClosing_Explanation",
         QStringLiteral("Wenn Sie nicht sichern, gehen Ihre \u00c4nderungen verloren.")},
        {"GenericStatus", QStringLiteral("Loading \"%1\"..."), "kStatus_LoadingCustom", QStringLiteral("\u201e%1\u201c wird geladen...")},
        {"Version", QStringLiteral("US"), "kLanguageCode", QStringLiteral("DE")},
    };
    return entries;
}

bool WriteTs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    xml.writeAttribute(QStringLiteral("language"), QStringLiteral("de_DE"));
    QString context;
    for (const Entry& entry : Entries()) {
        if (context != QLatin1String(entry.module)) {
            if (!context.isEmpty())
                xml.writeEndElement();
            context = QLatin1String(entry.module);
            xml.writeStartElement(QStringLiteral("context"));
            xml.writeTextElement(QStringLiteral("name"), context);
        }
        xml.writeStartElement(QStringLiteral("message"));
        xml.writeTextElement(QStringLiteral("source"), entry.source);
        xml.writeTextElement(QStringLiteral("comment"), QLatin1String(entry.constant));
        xml.writeTextElement(QStringLiteral("translation"), entry.translation);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && file.flush();
}

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

class TextCatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void translatedLookups();
    void installFromResource();

private:
    QTemporaryDir m_dir;
    QString m_qm;
};

void TextCatalogueTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString ts = m_dir.filePath(QStringLiteral("quobra_de.ts"));
    m_qm = m_dir.filePath(QStringLiteral("quobra_de.qm"));
    QVERIFY(WriteTs(ts));
    QVERIFY(Run(QStringLiteral(QUOBRA_LRELEASE), {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), m_qm}));
    QVERIFY(QFile::exists(m_qm));
}

void TextCatalogueTest::translatedLookups()
{
    QTranslator translator;
    QVERIFY(translator.load(m_qm));
    QVERIFY(QCoreApplication::installTranslator(&translator));

    // One English text, two keys, two translations.
    QCOMPARE(kStandardButtons::kGetInfoBtn(), QStringLiteral("Informationen"));
    QCOMPARE(kStandardButtons::kGetInfoBtn_Alt1(), QStringLiteral("Info"));
    QCOMPARE(kStandardButtons::kUploadBtn(), QStringLiteral("Hochladen"));
    QCOMPARE(kStandardButtons::kUploadBtn_Alt1(), QStringLiteral("Auswahl hochladen"));
    // A key with the same English text in another module is not touched.
    QCOMPARE(GenericMenus::kFileGetInfoMenu(), QStringLiteral("Get Info"));

    // "Name" is translated under kFileName only; kFileNameShort keeps its English text
    // because the catalogue carries it with the English text as its translation.
    QCOMPARE(GenericStrings::kFileName(), QStringLiteral("Dateiname"));
    QCOMPARE(GenericStrings::kFileNameShort(), QStringLiteral("Name"));
    // kYourName, also "Name", is missing from the catalogue. lrelease stores the first
    // message of a shared English text without its disambiguation, and QTranslator falls
    // back to that entry for any disambiguation it does not find, so a missing sibling
    // borrows another key's translation. Catalogues must therefore carry every key of a
    // shared English text.
    QEXPECT_FAIL("", "a catalogue missing one key of a shared English text lends it a sibling's translation",
                 Continue);
    QCOMPARE(GenericStrings::kYourName(), QStringLiteral("Name"));

    // Sources with a line feed, a non-ASCII character and embedded quotes still match their
    // catalogue entries, so the texts are encoded as a catalogue tool reads them.
    QCOMPARE(GenericStrings::kWriteReview(), QStringLiteral("Bewertung schreiben\n"));
    QCOMPARE(kGenericAlerts::kAlert_SaveChangesBeforeClosing_Explanation(),
             QStringLiteral("Wenn Sie nicht sichern, gehen Ihre \u00c4nderungen verloren."));
    QCOMPARE(GenericStatus::kStatus_LoadingCustom(), QStringLiteral("\u201e%1\u201c wird geladen..."));
    QCOMPARE(Version::kLanguageCode(), QStringLiteral("DE"));

    // Untranslated keys fall back to English.
    QCOMPARE(kStandardButtons::kCancelBtn(), QStringLiteral("Cancel"));
    QCOMPARE(kErrors::kError_CommandError(), QStringLiteral("An error has ocurred."));

    // Repeated lookups agree, which caption-based menu dispatch relies on.
    QCOMPARE(kStandardButtons::kGetInfoBtn(), kStandardButtons::kGetInfoBtn());
    QCOMPARE(kStandardButtons::kCancelBtn(), kStandardButtons::kCancelBtn());

    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCOMPARE(kStandardButtons::kGetInfoBtn(), QStringLiteral("Get Info"));
}

void TextCatalogueTest::installFromResource()
{
    // Nothing is bundled with the core library: English stays.
    QVERIFY(!Texts_InstallCatalogue(QLocale(QLocale::German, QLocale::Germany)));
    QCOMPARE(kStandardButtons::kGetInfoBtn(), QStringLiteral("Get Info"));

    // Put the catalogue where the application bundles its catalogues.
    const QString qrc = m_dir.filePath(QStringLiteral("i18n.qrc"));
    const QString rcc = m_dir.filePath(QStringLiteral("i18n.rcc"));
    {
        QFile file(qrc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<RCC><qresource prefix=\"/i18n\"><file alias=\"quobra_de.qm\">quobra_de.qm</file>"
                   "</qresource></RCC>\n");
    }
    QVERIFY(Run(QStringLiteral(QUOBRA_RCC), {QStringLiteral("--binary"), qrc, QStringLiteral("-o"), rcc}));
    QVERIFY(QResource::registerResource(rcc));

    QVERIFY(Texts_InstallCatalogue(QLocale(QLocale::German, QLocale::Germany)));
    QCOMPARE(kStandardButtons::kGetInfoBtn(), QStringLiteral("Informationen"));
    QCOMPARE(Version::kLanguageCode(), QStringLiteral("DE"));

    // A second call replaces the first catalogue; with none for the locale, English is back.
    QVERIFY(!Texts_InstallCatalogue(QLocale(QLocale::French, QLocale::France)));
    QCOMPARE(kStandardButtons::kGetInfoBtn(), QStringLiteral("Get Info"));
    QCOMPARE(Version::kLanguageCode(), QStringLiteral("US"));

    QVERIFY(QResource::unregisterResource(rcc));
}

QTEST_GUILESS_MAIN(TextCatalogueTest)
#include "TextCatalogueTest.moc"
