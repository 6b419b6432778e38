/*
 * Shows the shared review window, modal and centred over the asking window, only on a start that
 * is due for it, so the call returns after the window closes.
 */
#include "ui/about/ReviewPrompt.h"

#include "app/Main.h"
#include "app/kyReview.h"
#include "platform/Exceptions.h"
#include "ui/about/Dlg_Review.h"
#include "util/kyToolbox_Screens.h"

#include <QWidget>

namespace quobra::kyReview {

void Ask_For_Review(QWidget* window)
{
    if (!IsDue(LaunchCount, Reviewed))
        return;
    Show_Dialog(Dlg_Review::Shared(), window, true);
}

void Show_Dialog(QWidget* dialog, QWidget* parent, bool modal)
{
    RequireObject(dialog, "dialog");
    if (parent) {
        // Both in the content's coordinates, as the frames report them.
        const QPoint at = kyToolbox::Window_CentredOn(parent->geometry(), dialog->size());
        // Only the position changes; the dialog keeps its size.
        dialog->setGeometry(at.x(), at.y(), dialog->width(), dialog->height());
    }
    if (modal)
        App().ShowModal(dialog);
    else
        dialog->show();
}

} // namespace quobra::kyReview
