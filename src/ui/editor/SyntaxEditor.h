#pragma once

#include "ui/editor/EditorModes.h"
#include "util/cMenuTarget.h"

#include <QString>
#include <QWebEngineView>

#include <memory>
#include <optional>

class QJsonObject;
class QWebChannel;

namespace quobra {

class SyntaxEditorBridge;

// The syntax-highlighting editor control: the editor component hosted in a web view of its own.
// The page is loaded the first time the control is shown; every value set before it is ready is
// applied once it is. Setting Text raises no Change; every edit made in the control does (typing,
// deleting, pasting, inserted or dropped text), and Change only says that the text changed:
// reading Text asks the page. The page never navigates anywhere else: a dropped file is read
// into the document, never opened in its place. While it has the focus the control answers the
// Edit menu's Undo, Redo, Cut, Copy, Paste and Clear itself.
class SyntaxEditor : public QWebEngineView, public cMenuTarget
{
    Q_OBJECT
public:
    explicit SyntaxEditor(QWidget* parent = nullptr);
    ~SyntaxEditor() override;

    // The document as it is now: asks the page and waits for its answer, so that everything typed
    // is there. Each line ends as it did when the text was set (CR LF, LF or CR), a line end made
    // since as the text's first one. ok is false (and the text empty) when the page could not
    // answer.
    QString Text(bool* ok = nullptr);
    // Replaces the document; the caret goes to its start and its undo history starts afresh.
    void SetText(const QString& text);
    // The number of edits made in the control so far, asked of the page like Text: it counts an
    // edit whose Change is still on its way. -1 when the page could not answer.
    qint64 Edits();

    // The highlighting mode and colour theme by their numbers (EditorModes), and the font size in
    // points of the page's monospaced font.
    int Mode() const { return m_State.Mode; }
    void SetMode(int mode);
    int Theme() const { return m_State.Theme; }
    void SetTheme(int theme);
    int FontSize() const { return m_State.FontSize; }
    void SetFontSize(int points);

    // Dropped files: whether the control takes them, which kinds (gFileTypes names joined by ";";
    // any file with "special/any"), the caption over the page while a file is dragged over it and
    // while it is being read; with ShowLoaderOnEvents the busy indicator shows while it is read.
    bool FileDropAllowed() const { return m_State.DropAllowed; }
    void SetFileDropAllowed(bool allowed);
    void AcceptFileDrop(const QString& types);
    QString FileDropCaption() const { return m_State.DropCaption; }
    void SetFileDropCaption(const QString& caption);
    QString FileDropCaptionWorking() const { return m_State.DropWorking; }
    void SetFileDropCaptionWorking(const QString& caption);
    bool ShowLoaderOnEvents() const { return m_State.LoaderOnEvents; }
    void SetShowLoaderOnEvents(bool show);

    // Nothing selected; the caret stays.
    void DeselectAll();
    // Inserts text at the caret, as typing it would (a Change follows).
    void InsertText(const QString& text);
    // Opens the control's own find bar.
    void ShowFind();
    // The busy indicator over the page.
    void LoaderShow();
    void LoaderHide();
    bool LoaderShown() const { return m_State.Loader; }

    // True once the page has taken every value set so far and answers.
    bool IsReady() const { return m_Ready; }

    // Whether the control has an edit to undo, and one to redo, as the page last reported them
    // (it reports each change; setting Text clears both).
    bool CanUndo() const { return m_CanUndo; }
    bool CanRedo() const { return m_CanRedo; }

    bool HandlesMenuItem(const QString& name) const override;
    bool RunMenuHandler(const QString& name) override;

Q_SIGNALS:
    // The user changed the text.
    void Change();
    // A file was dropped and read: its name and its text.
    void FileDropped(const QString& name, const QString& text);
    // Raised once, right after the control was made, for its owner's set-up.
    void Opening();
    // The page is ready.
    void Ready();
    // The page shows the text last set.
    void TextShown();
    // CanUndo or CanRedo changed.
    void UndoChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class SyntaxEditorBridge;
    void LoadPage();
    void PageReady();
    // Runs a call of the page's interface now when it is ready; otherwise the state holds it.
    void Call(const QString& script);
    void CopyToClipboard(const QString& script);
    // Runs a script of the page's interface and waits for its value; nothing when the page did
    // not answer.
    std::optional<QVariant> Ask(const QString& script);
    QJsonObject DropSettings() const;
    void SendDropSettings();
    void SetUndoState(bool canUndo, bool canRedo);

    // What the page is to show; the text only until the page has taken it.
    struct State
    {
        int Mode = EditorModes::kModeHtml;
        int Theme = EditorModes::kThemeXCode;
        int FontSize = 12;
        bool DropAllowed = false;
        bool DropAnyFile = false;
        QString DropCaption;
        QString DropWorking;
        bool LoaderOnEvents = false;
        bool Loader = false;
        bool TextSet = false;
        QString Text;
        bool Deselect = false;
    };
    State m_State;
    bool m_LoadStarted = false;
    bool m_Ready = false;
    // The page's process ended: what was typed since the last read is gone.
    bool m_PageLost = false;
    bool m_CanUndo = false;
    bool m_CanRedo = false;
    QWebChannel* m_Channel = nullptr;
    SyntaxEditorBridge* m_Bridge = nullptr;
};

} // namespace quobra
