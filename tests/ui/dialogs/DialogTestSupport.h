#pragma once

#include "app/Main.h"
#include "support/TestSupport.h"
#include "ui/seams/Seams.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <functional>

namespace quobra::test {

// Runs every modal dialog as a user would meet it: shown on screen, then the script types and
// presses on it. A dialog the script leaves open is closed and counted in LeftOpen.
struct ScriptedDialogs
{
    explicit ScriptedDialogs(std::function<void(QDialog*)> script)
    {
        Seams::SetDialogRunner([this, script = std::move(script)](QDialog* shown) {
            ++Shown;
            // As exec() does, a dialog deleted meanwhile answers Rejected.
            const QPointer<QDialog> dialog(shown);
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog))
                ++LeftOpen;
            script(dialog);
            QCoreApplication::processEvents();
            if (!dialog)
                return int(QDialog::Rejected);
            if (dialog->isVisible()) {
                ++LeftOpen;
                dialog->hide();
            }
            return dialog->result();
        });
    }
    ~ScriptedDialogs() { Seams::SetDialogRunner({}); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    int Shown = 0;
    int LeftOpen = 0;
};

// Types into whatever has the keyboard focus in the window, as the keyboard would.
inline void Type(QWidget* window, const QString& text)
{
    QTest::keyClicks(window->focusWidget() ? window->focusWidget() : window, text);
}

inline void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
}

// Stands in for a catalogue of another language: the given English texts of a module come out
// as the replacements while it lives.
class FakeTranslation : public QTranslator
{
public:
    explicit FakeTranslation(QHash<QPair<QString, QString>, QString> texts) : Texts(std::move(texts))
    {
        QCoreApplication::installTranslator(this);
    }
    ~FakeTranslation() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        return Texts.value({QString::fromUtf8(context), QString::fromUtf8(sourceText)});
    }

private:
    QHash<QPair<QString, QString>, QString> Texts;
};

// Saves a picture of the window, as shown, for a person to look at.
inline void SaveScreenshot(QWidget* window, const QString& name)
{
    window->grab().save(ScreenshotPath(name));
}

} // namespace quobra::test
