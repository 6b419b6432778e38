#pragma once

#include <QColor>
#include <QString>

class QAction;
class QComboBox;
class QPainter;
class QWidget;

namespace quobra::kyToolbox {

// Sizing helpers of another desktop platform: callable, and they change nothing here.
void Interface_SetButtonHeight(QWidget* control);
void Interface_SetPopupmenuHeight(QComboBox* popup);
void Interface_Linux_ArrangeControls(QWidget* window);

// Selects everything in a text field, text area, editable combo box or multiple-selection
// list; anything else (or no control) is left as it is.
void Interface_Control_SelectAll(QWidget* control);
// Enables selectAll exactly when Interface_Control_SelectAll would select something.
void Interface_Control_SelectAll_Enable(QWidget* control, QAction* selectAll);

// Sorts the pop-up's rows by text, ignoring case; rows with equal texts keep their order.
// A row that moves carries its tag along as text.
void Interface_SortPopupMenu(QComboBox* popup, bool ascending);

// The height of text laid out with a wrap width of one pixel per character, in whole pixels.
int Graph_GetTextHeightinPixels(const QString& text, const QString& fontName, int fontSize);

// Paints rows top to top + height with a vertical gradient from first to second colour across
// width, then redraws the top row in the line colour.
void Graph_Gradient(QPainter& painter, int width, int top, int height, const QColor& first, const QColor& second,
                    const QColor& line);

} // namespace quobra::kyToolbox
