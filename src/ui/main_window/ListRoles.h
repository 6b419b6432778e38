#pragma once

#include <Qt>

namespace quobra::ListRoles {

// Data roles every row model of the main window's lists answers.
enum : int {
    // bool: the row's item is a folder.
    IsFolder = Qt::UserRole + 1,
};

// The flavour a drag of rows of the remote or the local file list carries, with empty content:
// the rows themselves travel in the window's dragged-item lists.
inline constexpr char kRowsFlavour[] = "application/x-quobra-rows";

} // namespace quobra::ListRoles
