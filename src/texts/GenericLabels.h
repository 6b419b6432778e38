#pragma once

#include <QString>

// Field labels shared by several windows.
// Each text is looked up under the key "GenericLabels.<constant>", with the English text
// as the default.
namespace quobra::GenericLabels {

QString kWebURLLabel(const QString& language = QString());
QString kProtocolLabel(const QString& language = QString());
QString kDestinationFolderLabel(const QString& language = QString());
QString kFindLabel(const QString& language = QString());
QString kReplaceWithLabel(const QString& language = QString());
// The details of a TLS connection or certificate.
QString kServerLabel(const QString& language = QString());
QString kTLSErrorLabel(const QString& language = QString());
QString kTrustedCertificateLabel(const QString& language = QString());
QString kOfferedCertificateLabel(const QString& language = QString());
QString kCertificateSubjectLabel(const QString& language = QString());
QString kCertificateIssuerLabel(const QString& language = QString());
QString kValidFromLabel(const QString& language = QString());
QString kValidUntilLabel(const QString& language = QString());
QString kFingerprintLabel(const QString& language = QString());
QString kCertificateProblemLabel(const QString& language = QString());

} // namespace quobra::GenericLabels
