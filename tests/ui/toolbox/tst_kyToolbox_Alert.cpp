/*
 * Tests the alert helper through two routes: with a presenter set by SetAlertPresenter,
 * Interface_ShowAlert hands the whole request to it and limits the scripted answer, and
 * ShowAlertMessageBox opens a modal QMessageBox. ShowWith queues a zero-delay timer before the
 * blocking call, so the timer fires inside the box's own event loop, records what the box shows
 * and then runs the row's action, which has to close the box for the call to return. Answers read
 * 1 for the action button, 0 for cancel and 2 for the alternate. cleanup() clears the presenter
 * after every slot.
 */
#include "util/kyToolbox_Alert.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quobra;
using namespace quobra::kyToolbox;

namespace {

// Runs action on the message box once it is open; the answer and what the box showed come back.
struct Shown
{
    // The call always overwrites Answer; the other fields keep these defaults when the timer finds
    // no modal message box.
    int Answer = -1;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    QString DefaultButton;
    QString Title;
    QString Message;
    QString Explanation;
};

Shown ShowWith(const AlertRequest& request, std::function<void(QMessageBox&)> action)
{
    Shown shown;
    // shown is captured by reference; the timer runs inside the modal loop, before
    // ShowAlertMessageBox returns and before shown goes out of scope.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            qWarning("no modal message box");
            return;
        }
        shown.Icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            // A button the box holds but does not show is left out, so Buttons matches what the
            // user sees.
            if (button->isVisibleTo(box))
                shown.Buttons << button->text();
        }
        shown.DefaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        shown.Title = box->windowTitle();
        shown.Message = box->text();
        shown.Explanation = box->informativeText();
        action(*box);
    });
    shown.Answer = ShowAlertMessageBox(request);
    return shown;
}

void Click(QMessageBox& box, const QString& caption)
{
    // Captions must match exactly; a caption not found only warns and leaves the box open.
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == caption) {
            button->click();
            return;
        }
    }
    qWarning("no button %s", qPrintable(caption));
}

void PressEscape(QMessageBox& box)
{
    QTest::keyClick(&box, Qt::Key_Escape);
}

// Fixed captions Replace, Stop and Skip let tests press buttons by text; the default icon 1 shows
// the Warning icon per messageBoxShowsWhatWasAsked_data.
AlertRequest Request(bool showCancel, bool showAlternate, int icon = 1)
{
    AlertRequest request;
    request.Icon = icon;
    request.Title = QStringLiteral("Title");
    request.Message = QStringLiteral("Message");
    request.Explanation = QStringLiteral("Explanation");
    request.ActionCaption = QStringLiteral("Replace");
    request.CancelCaption = QStringLiteral("Stop");
    request.AlternateCaption = QStringLiteral("Skip");
    request.ShowCancel = showCancel;
    request.ShowAlternate = showAlternate;
    return request;
}

} // namespace

class tst_kyToolbox_Alert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SetAlertPresenter({}); }

    void presenterScriptsTheAnswer_data();
    void presenterScriptsTheAnswer();
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBoxShowsWhatWasAsked_data();
    void messageBoxShowsWhatWasAsked();
    void messageBoxShowsMarkupAsText();
    void cancelAsDefault_data();
    void cancelAsDefault();
    void longNameWrapsInANarrowCentredBox();
};

void tst_kyToolbox_Alert::presenterScriptsTheAnswer_data()
{
    QTest::addColumn<int>("scripted");
    QTest::addColumn<bool>("showAlternate");
    QTest::addColumn<int>("expected");

    // The scripted value is checked against what was offered: 1 and 0 pass through, 2 only when
    // the alternate is shown, and 7 or -1 become 0.
    QTest::newRow("action") << 1 << true << 1;
    QTest::newRow("cancel") << 0 << true << 0;
    QTest::newRow("alternate") << 2 << true << 2;
    // A button that was not shown cannot answer; nonsense counts as Cancel.
    QTest::newRow("hidden alternate") << 2 << false << 0;
    QTest::newRow("out of range") << 7 << true << 0;
    QTest::newRow("negative") << -1 << true << 0;
}

void tst_kyToolbox_Alert::presenterScriptsTheAnswer()
{
    QFETCH(int, scripted);
    QFETCH(bool, showAlternate);
    QFETCH(int, expected);

    AlertRequest seen;
    SetAlertPresenter([&](const AlertRequest& request) {
        seen = request;
        return scripted;
    });
    QWidget parent;
    // Arguments run icon, title, message, explanation, action, cancel and alternate captions, show
    // cancel, show alternate, parent, beep, as the checks on seen below confirm.
    const int answer = Interface_ShowAlert(3, QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("E"),
                                           QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("L"), true,
                                           showAlternate, &parent, true);
    QCOMPARE(answer, expected);
    // Every argument reaches the presenter as given.
    QCOMPARE(seen.Icon, 3);
    QCOMPARE(seen.Title, QStringLiteral("T"));
    QCOMPARE(seen.Message, QStringLiteral("M"));
    QCOMPARE(seen.Explanation, QStringLiteral("E"));
    QCOMPARE(seen.ActionCaption, QStringLiteral("A"));
    QCOMPARE(seen.CancelCaption, QStringLiteral("C"));
    QCOMPARE(seen.AlternateCaption, QStringLiteral("L"));
    QVERIFY(seen.ShowCancel);
    QCOMPARE(seen.ShowAlternate, showAlternate);
    QCOMPARE(seen.Parent, &parent);
    QVERIFY(seen.Beep);
}

void tst_kyToolbox_Alert::messageBoxAnswers_data()
{
    QTest::addColumn<bool>("showCancel");
    QTest::addColumn<bool>("showAlternate");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("expected");

    // Entries in angle brackets stand for a key or the close box; any other entry is a caption to
    // click.
    QTest::newRow("action button") << true << true << "Replace" << 1;
    QTest::newRow("cancel button") << true << true << "Stop" << 0;
    QTest::newRow("alternate button") << true << true << "Skip" << 2;
    // Escape and the close box answer 0 whenever there is more than one button, with or without
    // Cancel; with the action button alone they can only answer 1.
    QTest::newRow("escape with cancel") << true << true << "<Escape>" << 0;
    QTest::newRow("close box with cancel") << true << false << "<Close>" << 0;
    // Without a cancel button, leaving the dialog still counts as Cancel.
    QTest::newRow("escape, action and alternate") << false << true << "<Escape>" << 0;
    QTest::newRow("close box, action and alternate") << false << true << "<Close>" << 0;
    // A one-button dialog can only answer 1.
    QTest::newRow("escape, one button") << false << false << "<Escape>" << 1;
    QTest::newRow("close box, one button") << false << false << "<Close>" << 1;
    // Return presses the default button, which is the action here since CancelIsDefault is not
    // set, so it answers 1.
    QTest::newRow("return takes the default") << true << true << "<Return>" << 1;
}

void tst_kyToolbox_Alert::messageBoxAnswers()
{
    QFETCH(bool, showCancel);
    QFETCH(bool, showAlternate);
    QFETCH(QString, press);
    QFETCH(int, expected);

    const Shown shown = ShowWith(Request(showCancel, showAlternate), [press](QMessageBox& box) {
        if (press == u"<Escape>")
            PressEscape(box);
        else if (press == u"<Close>")
            box.close();
        else if (press == u"<Return>")
            QTest::keyClick(&box, Qt::Key_Return);
        else
            Click(box, press);
        // A box that ignored the key or the close box would still be open: end it unanswered.
        QTimer::singleShot(200, &box, [&box] {
            // done(-1) makes the call return -1, which no row expects, so an ignored key fails the
            // comparison instead of leaving the test waiting.
            if (box.isVisible())
                box.done(-1);
        });
    });
    QCOMPARE(shown.Answer, expected);
}

void tst_kyToolbox_Alert::messageBoxShowsWhatWasAsked_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("showCancel");
    QTest::addColumn<bool>("showAlternate");
    QTest::addColumn<int>("boxIcon");
    QTest::addColumn<QStringList>("buttons");

    // Icon numbers map 0 to Information, 1 to Warning, 2 to Critical and 3 to Question; any other
    // value, such as 4 or -1, shows no icon.
    QTest::newRow("note, all three") << 0 << true << true << int(QMessageBox::Information)
                                     << QStringList {"Replace", "Stop", "Skip"};
    QTest::newRow("caution, action only") << 1 << false << false << int(QMessageBox::Warning)
                                          << QStringList {"Replace"};
    QTest::newRow("stop, no alternate") << 2 << true << false << int(QMessageBox::Critical)
                                        << QStringList {"Replace", "Stop"};
    QTest::newRow("question, no cancel") << 3 << false << true << int(QMessageBox::Question)
                                         << QStringList {"Replace", "Skip"};
    QTest::newRow("icon 4 shows none") << 4 << false << false << int(QMessageBox::NoIcon) << QStringList {"Replace"};
    QTest::newRow("icon -1 shows none") << -1 << false << false << int(QMessageBox::NoIcon)
                                        << QStringList {"Replace"};
}

void tst_kyToolbox_Alert::messageBoxShowsWhatWasAsked()
{
    QFETCH(int, icon);
    QFETCH(bool, showCancel);
    QFETCH(bool, showAlternate);
    QFETCH(int, boxIcon);
    QFETCH(QStringList, buttons);

    const Shown shown
        = ShowWith(Request(showCancel, showAlternate, icon), [](QMessageBox& box) { Click(box, "Replace"); });
    QCOMPARE(int(shown.Icon), boxIcon);
    // Both lists are sorted so the test checks which buttons appear, not the order the box lays
    // them out in.
    QStringList sorted = shown.Buttons;
    sorted.sort();
    buttons.sort();
    QCOMPARE(sorted, buttons);
    QCOMPARE(shown.DefaultButton, QStringLiteral("Replace"));
    QCOMPARE(shown.Title, QStringLiteral("Title"));
    QCOMPARE(shown.Message, QStringLiteral("Message"));
    QCOMPARE(shown.Explanation, QStringLiteral("Explanation"));
}

// A question whose safe answer is no: Return presses Cancel. Without a Cancel button the action
// stays the default.
void tst_kyToolbox_Alert::cancelAsDefault_data()
{
    QTest::addColumn<bool>("showCancel");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<int>("returnAnswers");
    QTest::newRow("with Cancel") << true << "Stop" << 0;
    QTest::newRow("no Cancel") << false << "Replace" << 1;
}

void tst_kyToolbox_Alert::cancelAsDefault()
{
    QFETCH(bool, showCancel);
    QFETCH(QString, defaultButton);
    QFETCH(int, returnAnswers);

    AlertRequest request = Request(showCancel, false);
    request.CancelIsDefault = true;
    const Shown shown = ShowWith(request, [](QMessageBox& box) {
        // The answer reveals which button held the default: 0 when Stop did, 1 when Replace did.
        QTest::keyClick(&box, Qt::Key_Return);
        QTimer::singleShot(200, &box, [&box] {
            if (box.isVisible())
                box.done(-1);
        });
    });
    QCOMPARE(shown.DefaultButton, defaultButton);
    QCOMPARE(shown.Answer, returnAnswers);
}

// A server's reply or a remote file name that looks like markup is shown as it was sent, and no
// link in it can be followed.
void tst_kyToolbox_Alert::messageBoxShowsMarkupAsText()
{
    // Icon 2, critical, with only the action button, so clicking Replace closes the box.
    AlertRequest request = Request(false, false, 2);
    request.Message = QStringLiteral("The file '<b>x</b>.txt' was not uploaded.");
    request.Explanation = QStringLiteral("550 <a href=\"https://example.invalid/\">click</a>");
    QList<QLabel*> texts;
    ShowWith(request, [&](QMessageBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            // A label is found only when its text equals the raw string, so markup that was
            // rendered or altered would not match here.
            if (label->text() == request.Message || label->text() == request.Explanation) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
                QVERIFY(!label->openExternalLinks());
                texts << label;
            }
        }
        Click(box, "Replace");
    });
    // Finding exactly two labels shows both the message and the explanation kept their markup as
    // literal text.
    QCOMPARE(texts.size(), 2);
}

// An alert about a name of 300 characters without a blank: the name wraps inside a box at most
// about 560 pixels wide, whole, and the box opens centred on the window of the widget it names.
void tst_kyToolbox_Alert::longNameWrapsInANarrowCentredBox()
{
    QWidget window;
    window.setGeometry(60, 40, 680, 520);
    auto* button = new QPushButton(QStringLiteral("Upload"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString name;
    // The repeated token has no blank, so the 300-character name offers the box no natural break
    // point.
    while (name.size() < 300)
        name += QStringLiteral("QuarterlyFiguresForTheBoard_");
    name.truncate(300);
    AlertRequest request = Request(true, false, 2);
    request.Message = QStringLiteral("The file '%1' could not be uploaded.").arg(name);
    request.Explanation = QStringLiteral("553 Could not create file ") + name;
    // The parent is the button, but centring is checked against the window that holds it.
    request.Parent = button;

    QRect box;
    QString message;
    QString explanation;
    int lineHeight = 0;
    int messageHeight = 0;
    ShowWith(request, [&](QMessageBox& shown) {
        box = shown.geometry();
        QDir().mkpath(QStringLiteral(QUOBRA_SCREENSHOT_DIR));
        QVERIFY(shown.grab().save(QDir(QStringLiteral(QUOBRA_SCREENSHOT_DIR)).filePath(QStringLiteral("alert-long-name.png"))));
        for (const QLabel* label : shown.findChildren<QLabel*>()) {
            // Zero-width spaces are removed before comparing, so the box may insert break points
            // into the name and still count as showing it whole.
            const QString text = QString(label->text()).remove(QChar(0x200B));
            if (text == request.Message) {
                message = text;
                messageHeight = label->height();
                lineHeight = label->fontMetrics().height();
            } else if (text == request.Explanation) {
                explanation = text;
            }
        }
        Click(shown, "Stop");
    });
    // The box has to stay narrow, between 300 and 560 pixels wide, instead of growing to fit the
    // name on one line.
    QVERIFY2(box.width() <= 560 && box.width() >= 300, qPrintable(QString::number(box.width())));
    QCOMPARE(message, request.Message);
    QCOMPARE(explanation, request.Explanation);
    // A message label of at least four line heights shows the text wrapped over several lines
    // rather than being cut to one.
    QVERIFY2(messageHeight >= 4 * lineHeight, qPrintable(QStringLiteral("%1 %2").arg(messageHeight).arg(lineHeight)));
    const QPoint offset = box.center() - window.geometry().center();
    // A Manhattan offset of at most 2 pixels between the two centres counts as centred on the
    // window.
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(tst_kyToolbox_Alert)
#include "tst_kyToolbox_Alert.moc"
