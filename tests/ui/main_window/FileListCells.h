#pragma once

#include "ui/main_window/FileListRows.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace quobra::test {

// The text a file list shows in a cell.
inline QString Cell(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

// The Name cells from the first row to the last.
inline QStringList Names(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << Cell(model, row, kFileColumnName);
    return names;
}

} // namespace quobra::test
