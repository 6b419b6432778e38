/*
 * Supplies the licence agreement's page address, built from the maker's site and the product code
 * given at construction.
 */
#include "ui/about/Dlg_LicenseAgreement.h"

#include "app/Main.h"
#include "ui/log_update/VersionCheckRules.h"

namespace quobra {

Dlg_LicenseAgreement::Dlg_LicenseAgreement(const QString& title, const QString& sku)
    : Dlg_VersionHistory(title, sku, QString(), QString())
{
}

QString Dlg_LicenseAgreement::PageAddress() const
{
    return VersionCheckRules::LicenseAddress(App().MakerSite, mSKU);
}

} // namespace quobra
