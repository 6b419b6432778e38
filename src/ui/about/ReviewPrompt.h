#pragma once

class QWidget;

// The review prompt's windows: asking for a review over the first main window of a start, and
// showing a window centred on another.
namespace quobra::kyReview {

// Opens the review window, modal and centred on window, when this start is due for it
// (kyReview::IsDue); returns once it has closed, or at once when not due.
void Ask_For_Review(QWidget* window);
// Centres dialog on parent (when there is one) and shows it; a modal showing returns once it
// has closed. Throws NilObjectException without a dialog.
void Show_Dialog(QWidget* dialog, QWidget* parent, bool modal);

} // namespace quobra::kyReview
