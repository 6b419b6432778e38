#pragma once

#include <Qt>

namespace quobra::ListRoles {

// Data roles every row model of the main window's lists answers.
enum : int {
    // bool: the row's item is a folder.
    IsFolder = Qt::UserRole + 1,
};

} // namespace quobra::ListRoles
