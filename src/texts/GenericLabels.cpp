/*
 * Returns each field label of the GenericLabels context from the installed catalogue, falling back
 * to the English source. Every label already ends in its colon, so callers place it without adding
 * one. The lookup matches the English source exactly, so editing a text here leaves its
 * translations unused until the catalogues are rebuilt.
 */
#include "texts/GenericLabels.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::GenericLabels {

QString kWebURLLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Web URL:", "kWebURLLabel");
}

QString kProtocolLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Protocol:", "kProtocolLabel");
}

QString kDestinationFolderLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Destination folder:", "kDestinationFolderLabel");
}

QString kFindLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Find:", "kFindLabel");
}

QString kReplaceWithLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Replace with:", "kReplaceWithLabel");
}

QString kServerLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Server:", "kServerLabel");
}

// The labels from here on describe a certificate or a TLS failure; each is its own key with its
// own translation.
QString kTLSErrorLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "TLS error:", "kTLSErrorLabel");
}

// Both certificate labels and kFingerprintLabel name SHA-256 in their text, so a translation has
// to carry the hash name too.
QString kTrustedCertificateLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Trusted certificate (SHA-256):", "kTrustedCertificateLabel");
}

QString kOfferedCertificateLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Offered certificate (SHA-256):", "kOfferedCertificateLabel");
}

QString kCertificateSubjectLabel(const QString& /*language*/)
{
    // "Issued to:" and "Issued by:" differ in one word; they are separate keys and need separate
    // catalogue entries.
    return QCoreApplication::translate("GenericLabels", "Issued to:", "kCertificateSubjectLabel");
}

QString kCertificateIssuerLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Issued by:", "kCertificateIssuerLabel");
}

QString kValidFromLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Valid from:", "kValidFromLabel");
}

QString kValidUntilLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Valid until:", "kValidUntilLabel");
}

QString kFingerprintLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "SHA-256 fingerprint:", "kFingerprintLabel");
}

QString kCertificateProblemLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("GenericLabels", "Problem:", "kCertificateProblemLabel");
}

} // namespace quobra::GenericLabels
