/*
 * Builds a runtime error's what() text from its kind and message, adds labels to an error's trail
 * while rethrowing it, and sends every caught-error report to one settable reporter or, while none
 * is set, to Qt's warning output.
 */
#include "platform/Exceptions.h"

#include <QDebug>

namespace quobra {

const char* RuntimeException::what() const noexcept
{
    // Made on the first call and cached. For example, "Nil Object Exception: object", or only the
    // kind when Message is empty.
    if (WhatText.empty())
        WhatText = QString(Kind() + (Message.isEmpty() ? QString() : QStringLiteral(": ") + Message)).toStdString();
    return WhatText.c_str();
}

void RuntimeExceptionPlus::Cascade(RuntimeException& error, const QString& label)
{
    error.stackTrace += QLatin1Char('\n') + label;
    throw;
}

namespace {
ExceptionReporter& Reporter()
{
    // A function-local static, so a report made before SetExceptionReporter still finds an empty
    // reporter and falls back to qWarning.
    static ExceptionReporter reporter;
    return reporter;
}
} // namespace

void SetExceptionReporter(ExceptionReporter reporter)
{
    Reporter() = std::move(reporter);
}

void ReportException(const QString& location, const QString& kind)
{
    if (Reporter())
        Reporter()(location, kind);
    else
        qWarning().noquote() << "*** EXCEPTION -" << location << "-" << kind;
}

} // namespace quobra
