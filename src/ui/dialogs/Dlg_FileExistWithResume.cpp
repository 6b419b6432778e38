/*
 * A collision question with four answer buttons and an "apply to all" box, run modally by Ask. The
 * constructor creates the widgets at design positions. Event_Opening measures the captions, has
 * LayoutButtons size the row and the window, and has Message fit the file name into the label.
 * Each button ends in Answered, which records its code and the box and closes with Accepted. The
 * close box and Escape both end in Stop.
 */
#include "ui/dialogs/Dlg_FileExistWithResume.h"

#include "texts/kGenericAlerts.h"
#include "texts/kStandardButtons.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Graphics.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace quobra {

namespace {

constexpr int kDesignWidth = 500;
constexpr int kDesignHeight = 150;
constexpr int kButtonMinimum = 92;
constexpr int kButtonGap = 12;
constexpr int kLabelLeft = 78;

bool Fits(const QString& text, const QFontMetrics& metrics, int width, int height)
{
    // The very tall box lets the wrapped text take its full height, which is then checked against
    // the label's height. A single unbreakable word can still overflow the width.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
    return bounds.width() <= width && bounds.height() <= height;
}

} // namespace

Dlg_FileExistWithResume::Answer Dlg_FileExistWithResume::Ask(const QString& file, QWidget* parentWindow, bool resumable)
{
    // The QPointer turns null if the dialog is destroyed while it is shown; Ask then returns
    // Answer's defaults.
    QPointer<Dlg_FileExistWithResume> dialog = new Dlg_FileExistWithResume(file, parentWindow, resumable);
    Seams::ExecDialog(dialog);
    if (!dialog)
        return {};
    const Answer answer {dialog->ActionResult, dialog->ActionApplyToAll};
    // The dialog does not delete itself on close, so Ask deletes it once the answer is read.
    delete dialog;
    return answer;
}

Dlg_FileExistWithResume::Dlg_FileExistWithResume(const QString& file, QWidget* parentWindow, bool resumable)
    : QDialog(parentWindow)
{
    // The title is fixed in the window's design and not translated.
    setWindowTitle(QStringLiteral("Caution"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (parentWindow)
        setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(false);

    StaticText1 = DialogFrame::PlainLabel(this, QStringLiteral("StaticText1"),
                                          kGenericAlerts::kAlert_FileAlreadyExistsReplace(), Qt::AlignLeft | Qt::AlignTop,
                                          QRect(kLabelLeft, 14, 402, 48));
    StaticText1->setWordWrap(true);

    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Only Replace is marked default, so Return presses Replace whichever button has the
        // focus.
        b->setAutoDefault(false);
        return b;
    };
    PB_Replace = button(kStandardButtons::kReplaceBtn(), "PB_Replace");
    PB_Replace->setDefault(true);
    PB_Stop = button(kStandardButtons::kStopBtn(), "PB_Stop");

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setGeometry(20, 14, 39, 37);
    Canvas1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(32, 32));
    Canvas1->setFocusPolicy(Qt::NoFocus);

    PB_Skip = button(kStandardButtons::kSkipBtn(), "PB_Skip");
    PB_Resume = button(kStandardButtons::kResumeBtn(), "PB_Resume");
    // A disabled Resume still takes its place in the row.
    PB_Resume->setEnabled(resumable);

    CK_ApplyToAll = new QCheckBox(kStandardButtons::kApplyToAllBtn(), this);
    CK_ApplyToAll->setObjectName(QStringLiteral("CK_ApplyToAll"));
    CK_ApplyToAll->setGeometry(kLabelLeft, 66, 402, std::max(20, CK_ApplyToAll->sizeHint().height()));

    connect(PB_Replace, &QPushButton::clicked, this, &Dlg_FileExistWithResume::PB_Replace_Pressed);
    connect(PB_Stop, &QPushButton::clicked, this, &Dlg_FileExistWithResume::PB_Stop_Pressed);
    connect(PB_Skip, &QPushButton::clicked, this, &Dlg_FileExistWithResume::PB_Skip_Pressed);
    connect(PB_Resume, &QPushButton::clicked, this, &Dlg_FileExistWithResume::PB_Resume_Pressed);

    Event_Opening(file);
    PB_Replace->setFocus();
}

void Dlg_FileExistWithResume::Event_Opening(const QString& file)
{
    // Left-to-right order of the row, matching LayoutButtons' order; it differs from the order of
    // creation.
    QPushButton* const row[4] = {PB_Stop, PB_Skip, PB_Resume, PB_Replace};
    std::array<int, 4> captions {};
    int height = 20;
    for (int i = 0; i < 4; ++i) {
        captions[i] = kyToolbox::Graph_GetTextSizeinPixels(row[i]->text(), QStringLiteral("System"), 0, false);
        height = std::max(height, row[i]->sizeHint().height());
    }
    const ButtonRow layout = LayoutButtons(captions);
    setFixedSize(layout.WindowWidth, kDesignHeight);
    // The buttons end 20 above the bottom edge, however tall the style draws them.
    const int top = kDesignHeight - 20 - height;
    for (int i = 0; i < 4; ++i)
        row[i]->setGeometry(layout.Left[i], top, layout.Width[i], height);
    // The label is widened first, so Message measures against the final width. Its current text is
    // still the template with "%1".
    StaticText1->resize(layout.LabelWidth, StaticText1->height());
    StaticText1->setText(Message(StaticText1->text(), QFileInfo(file).fileName(), StaticText1->font(),
                                 StaticText1->width(), StaticText1->height()));
}

Dlg_FileExistWithResume::ButtonRow Dlg_FileExistWithResume::LayoutButtons(const std::array<int, 4>& captionWidths)
{
    ButtonRow row;
    // Starts at 76: two 20 margins and three 12 gaps. For example, captions 30, 30, 50 and 60 give
    // widths 92, 92, 92 and 100 and a total of 452. The window stays 500 wide, Left[0] = 250 -
    // 412/2 = 44, the lefts are 44, 148, 252 and 356, and the label is 500-78-20 = 402 wide.
    int total = 20 + 3 * kButtonGap + 20;
    for (int i = 0; i < 4; ++i) {
        row.Width[i] = std::max(kButtonMinimum, captionWidths[i] + 40);
        total += row.Width[i];
    }
    row.WindowWidth = std::max(kDesignWidth, total);
    // total - 40 is the row without its margins, centred in the window. When the row forces the
    // window wider, this gives exactly 20.
    row.Left[0] = int(row.WindowWidth / 2.0 - (total - 40) / 2.0);
    for (int i = 1; i < 4; ++i)
        row.Left[i] = row.Left[i - 1] + row.Width[i - 1] + kButtonGap;
    row.LabelWidth = row.WindowWidth - kLabelLeft - 20;
    return row;
}

QString Dlg_FileExistWithResume::Message(const QString& text, const QString& name, const QFont& font, int width,
                                         int height)
{
    // Only the first "%1" is replaced; a text without one comes back as it is.
    const qsizetype at = text.indexOf(QStringLiteral("%1"));
    if (at < 0)
        return text;
    const QFontMetrics metrics(font);
    QString shown = name;
    QString message = QString(text).replace(at, 2, shown);
    // Shorten the name step by step until the whole message fits its lines.
    for (int room = width; room > 0 && !Fits(message, metrics, width, height); room -= std::max(8, width / 20)) {
        shown = metrics.elidedText(name, Qt::ElideMiddle, room);
        message = QString(text).replace(at, 2, shown);
    }
    return message;
}

void Dlg_FileExistWithResume::Answered(int code)
{
    // The box is read before the window closes.
    ActionApplyToAll = CK_ApplyToAll->isChecked();
    ActionResult = code;
    // Accepted for every button, Stop included; the code alone tells the answers apart.
    done(QDialog::Accepted);
}

void Dlg_FileExistWithResume::PB_Replace_Pressed()
{
    Answered(kReplace);
}

void Dlg_FileExistWithResume::PB_Stop_Pressed()
{
    Answered(kStop);
}

void Dlg_FileExistWithResume::PB_Skip_Pressed()
{
    Answered(kSkip);
}

void Dlg_FileExistWithResume::PB_Resume_Pressed()
{
    Answered(kResume);
}

void Dlg_FileExistWithResume::reject()
{
    ActionResult = kStop;
    ActionApplyToAll = false;
    QDialog::reject();
}

void Dlg_FileExistWithResume::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Stop, the cancel button, with the box's state.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() runs PB_Stop_Pressed, so "apply to all" keeps the box's state here, unlike the
        // close box. Escape with a modifier falls through to QDialog, which rejects.
        PB_Stop->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quobra
