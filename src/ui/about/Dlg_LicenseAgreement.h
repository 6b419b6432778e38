#pragma once

#include "ui/log_update/Dlg_VersionHistory.h"

namespace quobra {

// The licence agreement: the maker's agreement page for a product in the what's-new window's
// frame (viewer, icon, name, version line, Close), loaded again at every activation. Each
// opener makes its own; the window is deleted when it closes.
class Dlg_LicenseAgreement : public Dlg_VersionHistory
{
    Q_OBJECT
public:
    Dlg_LicenseAgreement(const QString& title, const QString& sku);

    QString PageAddress() const override;
};

} // namespace quobra
