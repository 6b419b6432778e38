/*
 * Runs one progress window at a time for a long task. Instance makes and shows it on first use and
 * returns the same window after that, held in a function-local QPointer that closeEvent clears.
 * The task calls UpdateStatus and ShowCancelButton and polls isCancelled; Cancel, Escape while
 * Cancel shows, and a close from the window system only set that flag. Close is the task's own
 * exit: it sets ClosingByTask so closeEvent lets the close through, and WA_DeleteOnClose then
 * deletes the window.
 */
#include "ui/log_update/Dlg_Progress.h"

#include "texts/GenericStrings.h"
#include "texts/kStandardButtons.h"
#include "ui/log_update/VersionCheckRules.h"
#include "util/kyToolbox_Controls.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace quobra {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 64;

QPointer<Dlg_Progress>& OpenWindow()
{
    // A QPointer goes null by itself once the widget it points at is deleted.
    static QPointer<Dlg_Progress> window;
    return window;
}

} // namespace

Dlg_Progress* Dlg_Progress::Instance()
{
    QPointer<Dlg_Progress>& window = OpenWindow();
    if (!window) {
        window = new Dlg_Progress();
        window->show();
    }
    return window;
}

bool Dlg_Progress::IsOpen()
{
    return !OpenWindow().isNull();
}

void Dlg_Progress::CloseIfOpen()
{
    if (Dlg_Progress* window = OpenWindow())
        window->Close();
}

Dlg_Progress::Dlg_Progress()
    : QWidget(nullptr)
{
    // Because the window is deleted on close, the next Instance builds a fresh one, with
    // isCancelled false again.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    Event_Opening();
}

void Dlg_Progress::Layout()
{
    // A title bar with a minimise button only: the task decides when the window goes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(GenericStrings::kProgress());
    setFixedSize(kWidth, kHeight);
}

void Dlg_Progress::CreateControls()
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 14, 364, 18);
    ProgressBar1->setTextVisible(false);
    // A range of 0 to 0 shows a busy bar with no value until a determinate range is set.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);

    ST_Status = new QLabel(QStringLiteral(" "), this);
    ST_Status->setObjectName(QStringLiteral("ST_Status"));
    ST_Status->setGeometry(16, 39, 364, 16);
    ST_Status->setTextFormat(Qt::PlainText);
    ST_Status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ST_Status->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    QPalette colours = ST_Status->palette();
    colours.setColor(QPalette::WindowText, QColor(0x4C, 0x4C, 0x4C));
    ST_Status->setPalette(colours);

    // Out of sight beyond the right edge until ShowCancelButton brings it in.
    PB_Cancel = new QPushButton(kStandardButtons::kCancelBtn(), this);
    PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
    PB_Cancel->setGeometry(422, 13, 90, 20);
    PB_Cancel->setAutoDefault(false);
    connect(PB_Cancel, &QPushButton::clicked, this, &Dlg_Progress::PB_Cancel_Pressed);
}

void Dlg_Progress::Event_Opening()
{
    kyToolbox::Interface_SetButtonHeight(PB_Cancel);
    kyToolbox::Interface_Linux_ArrangeControls(this);
}

void Dlg_Progress::PB_Cancel_Pressed()
{
    isCancelled = true;
}

void Dlg_Progress::UpdateStatus(const QString& text)
{
    ST_Status->setText(text);
    const int maximum = ProgressBar1->maximum();
    const int next = ProgressBar1->value() + 1;
    // Steps the value by one, held at a set maximum: with a maximum of 100 and a value of 100 it
    // stays at 100. A busy bar has a maximum of 0 and gets no cap.
    ProgressBar1->setValue(maximum > 0 ? std::min(next, maximum) : next);
    ProgressBar1->update();
    update();
}

void Dlg_Progress::UpdateStatus(const QString& text, qint64 total, qint64 current)
{
    ST_Status->setText(text);
    const std::optional<int> percent = VersionCheckRules::ProgressPercent(total, current);
    if (!percent) {
        // Going busy stores the determinate maximum, so a later call with a positive total can
        // bring the same range back.
        if (ProgressBar1->maximum() > 0)
            DeterminateMaximum = ProgressBar1->maximum();
        ProgressBar1->setRange(0, 0);
    } else {
        if (ProgressBar1->maximum() == 0 && DeterminateMaximum > 0)
            ProgressBar1->setRange(0, DeterminateMaximum);
        ProgressBar1->setValue(*percent);
    }
    ProgressBar1->update();
    update();
}

void Dlg_Progress::ShowCancelButton(bool show)
{
    if (show) {
        PB_Cancel->setVisible(true);
        // For the 400-wide window and the 90-wide button, the button goes to x 290, y 13. The bar,
        // starting at x 16, narrows to 290 - 16 - 14 = 260.
        PB_Cancel->move(width() - PB_Cancel->width() - 20, ProgressBar1->y() - 1);
        ProgressBar1->resize(PB_Cancel->x() - ProgressBar1->x() - 14, ProgressBar1->height());
    } else {
        PB_Cancel->setVisible(false);
        ProgressBar1->resize(width() - 20, ProgressBar1->height());
    }
    // keyPressEvent reads this, so Escape cancels only while the button can be seen.
    CancelButtonShown = show;
    ProgressBar1->update();
}

void Dlg_Progress::Close()
{
    ClosingByTask = true;
    close();
}

void Dlg_Progress::closeEvent(QCloseEvent* event)
{
    // Only the task closes this window; the window system's close asks the task to stop.
    if (!ClosingByTask && event->spontaneous()) {
        PB_Cancel_Pressed();
        event->ignore();
        return;
    }
    // Cleared here rather than at deletion, which comes later, so IsOpen is false and Instance
    // builds anew as soon as the close is accepted. A different open window is left in place.
    if (OpenWindow() == this)
        OpenWindow() = nullptr;
    event->accept();
}

void Dlg_Progress::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through the button's click, so it reaches PB_Cancel_Pressed just as a press
    // would. With modifiers, or with the button hidden, the key goes to QWidget as usual.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && CancelButtonShown) {
        PB_Cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quobra
