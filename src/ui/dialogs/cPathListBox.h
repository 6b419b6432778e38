#pragma once

#include <QTreeWidget>

namespace quobra {

// A list of folder paths typed in place. Each path row (tag "0") starts with a remove button;
// one add row (tag "1", no text) stays last and its button inserts an empty path row above it,
// open for typing. A button acts when the mouse goes down and comes up within the button of the
// same row (0 < x < 20 in the list's own coordinates); a press anywhere on the add row belongs
// to the buttons, so the add row is never selected or edited. Rows are 20 high; the selected
// row is painted &h2E8AF7 with white text, other rows &hF5F5F5 (even) and white (odd).
class cPathListBox : public QTreeWidget
{
    Q_OBJECT
public:
    explicit cPathListBox(QWidget* parent = nullptr);

    static constexpr int kRowHeight = 20;

    // Button state: a press that began in a row (and that row), and the row whose button last
    // showed its hover or pressed picture.
    bool Status_MouseDown = false;
    int Status_MouseDown_Row = 0;
    int LastMouseOverRow = -1;

    // Inserts a path row at row, selected and scrolled to the top; with an empty text its path
    // cell opens for typing.
    void Interface_PathList_AddRow(int row, const QString& text);
    // Removes a row at once; -1 (or a row that is gone) does nothing.
    void Interface_PathList_RemoveRow(int row);
    // Shows the buttons' pictures for a pointer at x over row (-1: none; y is not read).
    void Interface_PathList_UpdateListButton(int row, int x, int y);
    // Performs the button released at x over row, when it is the pressed row's button.
    void Interface_PathList_ListButtonAction(int row, int x, int y);

    // Removes every row and appends the add row.
    void Interface_PathList_Reset();
    // The trimmed, non-empty paths of all rows but the add row, in list order.
    QStringList Paths() const;
    // Takes what is being typed into a path cell into the list, so that it is not lost.
    void CommitEditing();

    // The row under a point of the list's viewport, or -1.
    int RowAt(int x, int y) const;
    QString RowTag(int row) const;
    // The name of the row's button picture ("Icon_Remove_Deactivated", ...).
    QString RowPicture(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // MouseDown: true when the press belongs to the buttons, not to the list.
    bool LB_Paths_MouseDown(int x, int y);
    void LB_Paths_MouseUp(int x, int y);
    void LB_Paths_MouseExit();
    void SetRowPicture(int row, const QString& name);
    // The picture of a row's button at rest.
    QString NormalPicture(int row) const;

    bool PressTaken = false;
};

} // namespace quobra
