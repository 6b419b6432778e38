/*
 * Helpers for form controls: select-all and the enabling of its menu item, sorting a combo box's
 * rows, text height and a painted gradient. Select-all and its enabler test the control's type in
 * the same order (line edit, rich text, plain text, combo box, item view), so each control is
 * judged by the first type it matches. The three sizing calls have empty bodies.
 */
#include "util/kyToolbox_Controls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quobra::kyToolbox {

namespace {

bool IsMultipleSelection(const QAbstractItemView* list)
{
    const auto mode = list->selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}

// Counts the rows under the view's root index; a view without a model counts 0.
int RowCount(const QAbstractItemView* list)
{
    return list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
}

} // namespace

void Interface_SetButtonHeight(QWidget*)
{
}

void Interface_SetPopupmenuHeight(QComboBox*)
{
}

void Interface_Linux_ArrangeControls(QWidget*)
{
}

void Interface_Control_SelectAll(QWidget* control)
{
    if (!control)
        return;
    if (auto* field = qobject_cast<QLineEdit*>(control)) {
        field->selectAll();
    } else if (auto* area = qobject_cast<QTextEdit*>(control)) {
        area->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Only an editable combo box has a line edit; a non-editable one is left as it is.
        if (QLineEdit* edit = combo->lineEdit())
            edit->setSelection(0, int(combo->currentText().size()));
    } else if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
        if (IsMultipleSelection(list) && RowCount(list) > 0)
            list->selectAll();
    }
}

void Interface_Control_SelectAll_Enable(QWidget* control, QAction* selectAll)
{
    if (!selectAll)
        return;
    bool enable = false;
    // A combo box is enabled on any current text, editable or not; a list needs the same mode and
    // row test as selecting.
    if (!control)
        enable = false;
    else if (auto* field = qobject_cast<QLineEdit*>(control))
        enable = !field->text().isEmpty();
    else if (auto* area = qobject_cast<QTextEdit*>(control))
        enable = !area->toPlainText().isEmpty();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        enable = !plain->toPlainText().isEmpty();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        enable = !combo->currentText().isEmpty();
    else if (auto* list = qobject_cast<QAbstractItemView*>(control))
        enable = IsMultipleSelection(list) && RowCount(list) > 0;
    selectAll->setEnabled(enable);
}

void Interface_SortPopupMenu(QComboBox* popup, bool ascending)
{
    if (!popup)
        return;
    const int n = popup->count();
    const int current = popup->currentIndex();
    const QString currentText = current >= 0 ? popup->itemText(current) : QString();
    // Bubble sort done in place with remove and insert: n passes over adjacent pairs, swapping
    // only on a strict order, so equal texts never swap. Each moved row keeps its data only as the
    // toString of the old data.
    for (int pass = 0; pass < n; ++pass) {
        for (int j = 0; j + 1 < n; ++j) {
            const int order = popup->itemText(j + 1).compare(popup->itemText(j), Qt::CaseInsensitive);
            if (ascending ? order < 0 : order > 0) {
                const QString text = popup->itemText(j + 1);
                const QString tag = popup->itemData(j + 1).toString();
                popup->removeItem(j + 1);
                popup->insertItem(j, text);
                popup->setItemData(j, tag);
            }
        }
    }
    // The current row is found again by its text; with duplicate texts the first exact,
    // case-sensitive match becomes current.
    if (current >= 0)
        popup->setCurrentIndex(popup->findText(currentText, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

int Graph_GetTextHeightinPixels(const QString& text, const QString& fontName, int fontSize)
{
    QFont font = QGuiApplication::font();
    if (!fontName.isEmpty() && fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0)
        font.setFamily(fontName);
    if (fontSize > 0)
        font.setPointSize(fontSize);
    const QFontMetricsF metrics(font);
    // The wrap width is one pixel per character (one for empty text) and the height is effectively
    // unbounded, so the result grows with how the words wrap into that narrow column.
    const QRectF bounds(0, 0, qMax<qsizetype>(text.size(), 1), 1e6);
    return int(metrics.boundingRect(bounds, Qt::TextWordWrap, text).height());
}

void Graph_Gradient(QPainter& painter, int width, int top, int height, const QColor& first, const QColor& second,
                    const QColor& line)
{
    // Each product is divided as a whole: B * (i / h) can land just below a whole value and
    // lose one when truncated. A height of 0 has a single row, in the first colour.
    auto channel = [height](int a, int b, int i) {
        if (height <= 0)
            return a;
        // Blends a toward b as i goes from 0 to height: with a 0, b 255 and height 3, row 1 gets
        // int(85.0 + 0.0) = 85 and row 3 gets 255.
        return int(double(b * i) / height + double(a * (height - i)) / height);
    };
    for (int i = 0; i <= height; ++i) {
        const QColor colour(channel(first.red(), second.red(), i), channel(first.green(), second.green(), i),
                            channel(first.blue(), second.blue(), i));
        painter.setPen(colour);
        painter.drawLine(0, top + i, width, top + i);
    }
    // Drawn last, so the top row ends in the line colour rather than the gradient's first colour.
    painter.setPen(line);
    painter.drawLine(0, top, width, top);
}

} // namespace quobra::kyToolbox
