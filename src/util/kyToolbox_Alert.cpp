#include "util/kyToolbox_Alert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBoundaryFinder>

namespace quobra::kyToolbox {

namespace {

AlertPresenter& Presenter()
{
    static AlertPresenter presenter;
    return presenter;
}

QMessageBox::Icon BoxIcon(int icon)
{
    switch (icon) {
    case 0:
        return QMessageBox::Information;
    case 1:
        return QMessageBox::Warning;
    case 2:
        return QMessageBox::Critical;
    case 3:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Width of the widest run without blanks that the box shows as it is. A longer one (a name or a
// path) gets a break opportunity, a zero-width space, between its characters, so that it wraps
// inside the box instead of widening it.
constexpr int kWidestUnbrokenRun = 360;

QString Breakable(const QString& text, const QFontMetrics& metrics)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        const QString run = text.mid(start, end - start);
        if (metrics.horizontalAdvance(run) <= kWidestUnbrokenRun) {
            out += run;
            return;
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run);
        qsizetype from = 0;
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            if (from > 0)
                out += QChar(0x200B);
            out += run.mid(from, to - from);
            from = to;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            flush(i);
            out += text.at(i);
            start = i + 1;
        }
    }
    flush(text.size());
    return out;
}

} // namespace

int Interface_ShowAlert(int icon, const QString& title, const QString& message, const QString& explanation,
                        const QString& actionCaption, const QString& cancelCaption,
                        const QString& alternateCaption, bool showCancel, bool showAlternate, QWidget* parent,
                        bool beep)
{
    AlertRequest request;
    request.Icon = icon;
    request.Title = title;
    request.Message = message;
    request.Explanation = explanation;
    request.ActionCaption = actionCaption;
    request.CancelCaption = cancelCaption;
    request.AlternateCaption = alternateCaption;
    request.ShowCancel = showCancel;
    request.ShowAlternate = showAlternate;
    request.Parent = parent;
    request.Beep = beep;
    return Interface_ShowAlert(request);
}

int Interface_ShowAlert(const AlertRequest& request)
{
    const int answer = Presenter() ? Presenter()(request) : ShowAlertMessageBox(request);
    // A button that was not shown cannot have been pressed.
    if (answer == 1 || (answer == 2 && request.ShowAlternate))
        return answer;
    return 0;
}

void SetAlertPresenter(AlertPresenter presenter)
{
    Presenter() = std::move(presenter);
}

int ShowAlertMessageBox(const AlertRequest& request)
{
    // Owned by its window, so that it opens centred on it (and stays above it); that window may
    // close while the box is open, which takes the box with it.
    QWidget* owner = request.Parent ? request.Parent->window() : QApplication::activeWindow();
    const QPointer<QMessageBox> box = new QMessageBox(owner);
    box->setIcon(BoxIcon(request.Icon));
    box->setWindowTitle(request.Title);
    const QFontMetrics metrics(box->font());
    box->setText(Breakable(request.Message, metrics));
    box->setInformativeText(Breakable(request.Explanation, metrics));
    // Messages carry file names and server replies: shown as typed, never as markup or links.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    box->setWindowModality(Qt::ApplicationModal);

    QPushButton* action = box->addButton(request.ActionCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = request.ShowCancel ? box->addButton(request.CancelCaption, QMessageBox::RejectRole) : nullptr;
    QPushButton* alternate =
        request.ShowAlternate ? box->addButton(request.AlternateCaption, QMessageBox::DestructiveRole) : nullptr;
    box->setDefaultButton(cancel && request.CancelIsDefault ? cancel : action);
    // Escape and the close box count as Cancel; a lone button is the only way out.
    if (cancel) {
        box->setEscapeButton(cancel);
    } else if (!alternate) {
        box->setEscapeButton(action);
    } else {
        QPushButton* dismiss = box->addButton(QMessageBox::Cancel);
        dismiss->hide();
        box->setEscapeButton(dismiss);
    }

    if (request.Beep)
        QApplication::beep();
    box->exec();
    if (!box)
        return 0;

    const QAbstractButton* clicked = box->clickedButton();
    int answer = 0;
    if (clicked == action)
        answer = 1;
    else if (alternate && clicked == alternate)
        answer = 2;
    delete box;
    return answer;
}

void Interface_InvertButtons(QAbstractButton* first, QAbstractButton* second)
{
    if (!first || !second)
        return;
    const int firstLeft = first->x();
    first->move(second->x(), first->y());
    second->move(firstLeft, second->y());
}

} // namespace quobra::kyToolbox
