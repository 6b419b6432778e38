#pragma once

// What the editor tests share: typing into the syntax editor's page as the keyboard does
// (letters beyond ASCII included), and choosing an editor window's menu item. Scripts run in
// its page through the web-view tests' Evaluate.
#include "ui/WebViewFixture.h"
#include "ui/WindowFixture.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/editor/UndoableEditField.h"
#include "ui/menus/Menu_Edit.h"

#include <QAction>
#include <QTest>
#include <QWebEnginePage>

namespace quobra::test {

inline constexpr int kEditorPageMs = 30000;

// The editor's window in front, the editor focused, the text typed key by key at its caret;
// true once the page holds it.
inline bool TypeInto(SyntaxEditor* editor, const QString& text)
{
    // Keys sent before the page's first paint are dropped by the web engine.
    if (!QTest::qWaitFor([editor] { return editor->IsReady(); }, kEditorPageMs) || !WaitForPageShown(editor, kEditorPageMs)) {
        qWarning("TypeInto: the editor's page is not ready");
        return false;
    }
    editor->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(editor->window())) {
        qWarning("TypeInto: the editor's window is not active");
        return false;
    }
    editor->setFocus();
    // The keys go where the page's focus is: wait until the editor's own text input has it.
    const QString focus = QStringLiteral("quobra.focus(); document.hasFocus() && document.activeElement"
                                         " && document.activeElement.classList.contains('ace_text-input')");
    const QDeadlineTimer focused(kEditorPageMs);
    while (!Evaluate(editor, focus).toBool()) {
        if (focused.hasExpired()) {
            qWarning("TypeInto: the editor's text input never had the focus");
            return false;
        }
        QTest::qWait(20);
    }
    QWidget* keys = editor->focusProxy();
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(keys, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(keys, c.toLatin1());
        } else {
            // A key the keyboard sends with its character, as a layout with that letter does.
            QTest::sendKeyEvent(QTest::Press, keys, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, keys, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    if (QTest::qWaitFor([editor, text] { return editor->Text().contains(text); }, kEditorPageMs))
        return true;
    qWarning("TypeInto: typed \"%s\", the page holds \"%s\" (page answers: %s)", qPrintable(text),
             qPrintable(editor->Text().left(200)), qPrintable(Evaluate(editor, focus).toString()));
    return false;
}

// Waits until the syntax editor's first line shows text on screen, right of the line numbers:
// the web engine paints a while after the page took the text. False on time-out.
inline bool WaitForTextPainted(SyntaxEditor* editor)
{
    return QTest::qWaitFor(
        [editor] {
            const QImage picture = editor->grab().toImage();
            for (int y = 0; y < qMin(picture.height(), 24); ++y) {
                for (int x = 60; x < qMin(picture.width(), 300); ++x) {
                    if (qGray(picture.pixel(x, y)) < 100)
                        return true;
                }
            }
            return false;
        },
        kEditorPageMs);
}

// Chooses an item of an editor window's menu bar as the user does; false when it cannot be chosen.
inline bool ChooseEditorItem(Dlg_Edit* editor, const QString& name)
{
    return ChooseMenuItem(editor->MenuBar, name);
}

} // namespace quobra::test
