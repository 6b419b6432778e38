#pragma once

// What the preferences window tests share: a line of the preferences file, the window found
// while it is shown modally, and the list's button pressed as a user presses it.
#include "ui/WindowFixture.h"
#include "ui/prefs/Dlg_Prefs.h"
#include "ui/prefs/cTextFileListBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace quobra::test {

// The value written under key ("ListSize="); null when the file has no such line.
inline QString PrefsValue(const QString& key)
{
    for (const QByteArray& line : ReadFile(PrefsPath()).split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(key + QLatin1Char('\t')))
            return text.mid(key.size() + 1);
    }
    return QString();
}

// Runs every modal dialog through script while it is shown; the preferences window is handed
// over as itself. The dialog's result is returned as exec() would.
inline void ScriptPreferences(std::function<void(Dlg_Prefs*)> script)
{
    Seams::SetDialogRunner([script = std::move(script)](QDialog* shown) {
        const QPointer<QDialog> dialog(shown);
        dialog->show();
        QTest::qWaitForWindowExposed(dialog);
        if (auto* prefs = qobject_cast<Dlg_Prefs*>(shown))
            script(prefs);
        QCoreApplication::processEvents();
        if (!dialog)
            return int(QDialog::Rejected);
        const int result = dialog->result();
        if (dialog->isVisible())
            dialog->reject();
        return result;
    });
}

// Presses and releases the mouse at x in the list's row, as a click on its button zone.
inline void ClickListRow(cPathListBox* list, int row, int x)
{
    const QPoint at(x, list->visualRect(list->model()->index(row, 0)).center().y());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// Adds an extension with the add row's button and typing, ended with Return.
inline void AddExtension(Dlg_Prefs* window, const QString& extension)
{
    cTextFileListBox* list = window->LB_TextFiles;
    ClickListRow(list, list->topLevelItemCount() - 1, 10);
    QLineEdit* field = nullptr;
    for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            field = editor;
    }
    if (!field)
        return;
    QTest::keyClicks(field, extension);
    QTest::keyClick(field, Qt::Key_Return);
}

// Chooses the pop-up's row whose text is text, as a user does.
inline bool ChoosePopupRow(QComboBox* popup, const QString& text)
{
    const int row = popup->findText(text);
    if (row < 0 || !popup->isEnabled())
        return false;
    popup->setCurrentIndex(row);
    return true;
}

} // namespace quobra::test
