#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

namespace quobra {

// The five error kinds that guarded methods catch and log, then end quietly.
// Anything else goes on to the caller and finally to the unhandled-error handler.
class RuntimeException : public std::exception
{
public:
    explicit RuntimeException(QString message = {}) : Message(std::move(message)) {}
    // The kind as the error log writes it ("Nil Object Exception", ...).
    virtual QString Kind() const = 0;
    const char* what() const noexcept override;

    QString Message;
    // The labels of the guarded operations the error passed on its way out, innermost first,
    // each after a line end; empty when it passed none.
    QString stackTrace;

private:
    mutable std::string WhatText;
};

#define QUOBRA_EXCEPTION_KIND(ClassName, KindText)                                   \
    class ClassName : public RuntimeException                                        \
    {                                                                                \
    public:                                                                          \
        using RuntimeException::RuntimeException;                                    \
        QString Kind() const override { return QStringLiteral(KindText); }           \
    };

QUOBRA_EXCEPTION_KIND(NilObjectException, "Nil Object Exception")
QUOBRA_EXCEPTION_KIND(OutOfBoundsException, "Out of Bounds Exception")
QUOBRA_EXCEPTION_KIND(TypeMismatchException, "Type Mismatch Exception")
QUOBRA_EXCEPTION_KIND(IllegalCastException, "Illegal cast Exception")
QUOBRA_EXCEPTION_KIND(StackOverflowException, "Stack overflow Exception")

#undef QUOBRA_EXCEPTION_KIND

// Receives (location, kind) for every caught error. The application binds its error log
// here at start-up; until then reports go to Qt's warning output.
using ExceptionReporter = std::function<void(const QString& location, const QString& kind)>;
void SetExceptionReporter(ExceptionReporter reporter);
void ReportException(const QString& location, const QString& kind);

// Runs body; one of the five kinds is reported under location and swallowed,
// anything else propagates. Returns true when body ran to its end.
template <typename Body>
bool Guard(const QString& location, Body&& body)
{
    try {
        body();
        return true;
    } catch (const RuntimeException& e) {
        ReportException(location, e.Kind());
        return false;
    }
}

namespace RuntimeExceptionPlus {

// Adds label to the trail of the error being handled and raises that same error again. Call it
// only inside a catch block that caught error.
[[noreturn]] void Cascade(RuntimeException& error, const QString& label);

} // namespace RuntimeExceptionPlus

// Runs body; a runtime error leaving it gets label on its trail and goes on. Anything else
// goes on unchanged.
template <typename Body>
decltype(auto) WithTrail(const char* label, Body&& body)
{
    try {
        return body();
    } catch (RuntimeException& error) {
        RuntimeExceptionPlus::Cascade(error, QString::fromLatin1(label));
    }
}

// Throws NilObjectException when p is null; returns p for chaining.
template <typename Pointer>
Pointer&& RequireObject(Pointer&& p, const char* what = "object")
{
    if (!p)
        throw NilObjectException(QString::fromLatin1(what));
    return std::forward<Pointer>(p);
}

} // namespace quobra
