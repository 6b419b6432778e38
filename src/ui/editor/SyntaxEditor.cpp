/*
 * Hosts an editor page in a web view and talks to it two ways: scripts sent with runJavaScript,
 * and an object registered on a web channel through which the page reports back. Until the page
 * reports ready, every setter only records its value in m_State; PageReady then sends all of it in
 * one configure call, and later setters call the page directly. Reads of the text and edit count
 * spin a local event loop until the page answers, the time limit passes or the render process
 * ends. Once the render process ends, m_Ready is false and m_PageLost is true; nothing here clears
 * either again, so reads report failure from then on. HostPage refuses every navigation except the
 * single load it arms.
 */
#include "ui/editor/SyntaxEditor.h"

#include "util/gFileTypes.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>

#include <memory>

namespace quobra {

namespace {

const QUrl kHostPage(QStringLiteral("qrc:/editor/editor.html"));
// How long a read of the text waits for the page. A whole 5 MB document answers in a fraction
// of a second; only a page that stopped answering takes this long.
constexpr int kReadLimitMs = 20000;

// A value for a call of the page's interface.
QString Js(const QString& text)
{
    // Wrapping the text in a one-element JSON array lets QJsonDocument do the quoting and
    // escaping; for the text ab the compact JSON is ["ab"] (6 bytes), and mid(1, 4) leaves "ab", a
    // quoted literal ready to place inside a call.
    QJsonDocument document(QJsonArray {text});
    const QByteArray json = document.toJson(QJsonDocument::Compact);
    // "[...]" without its brackets.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The host page and nothing else: every other navigation (a link, a reload, a dropped file the
// page did not take, an address typed in code) is refused, so the document is never lost.
class HostPage : public QWebEnginePage
{
public:
    explicit HostPage(QObject* parent)
        : QWebEnginePage(parent)
    {
    }

    // The flag must be set before load(), because acceptNavigationRequest is asked during the load
    // itself.
    void LoadHost()
    {
        m_HostAllowed = true;
        load(kHostPage);
    }

protected:
    // A request passes only while armed, only for the main frame and only for exactly kHostPage;
    // accepting disarms, so a later reload of that same address is refused as well.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && m_HostAllowed && url == kHostPage) {
            m_HostAllowed = false;
            return true;
        }
        return false;
    }

    // Returning no page means a link or script asking for a new window gets none.
    QWebEnginePage* createWindow(WebWindowType) override
    {
        return nullptr;
    }

private:
    // True only between LoadHost and the first navigation it lets through.
    bool m_HostAllowed = false;
};

// EditPaste maps to an empty script because RunMenuHandler builds the paste call itself from the
// clipboard; its key still has to be present so HandlesMenuItem answers true for it.
const QHash<QString, QString>& PageCalls()
{
    // The menu items the control answers, and the page's calls that carry them out.
    static const QHash<QString, QString> calls {
        {QStringLiteral("EditUndo"), QStringLiteral("quobra.undo()")},
        {QStringLiteral("EditRedo"), QStringLiteral("quobra.redo()")},
        {QStringLiteral("EditCut"), QStringLiteral("quobra.cutText()")},
        {QStringLiteral("EditCopy"), QStringLiteral("quobra.copyText()")},
        {QStringLiteral("EditPaste"), QString()},
        {QStringLiteral("EditClear"), QStringLiteral("quobra.clear()")},
    };
    return calls;
}

} // namespace

// What the page says: it is ready, the user changed the text, the text is shown, what can be
// undone and redone, a file was dropped.
class SyntaxEditorBridge : public QObject
{
    Q_OBJECT
public:
    // Parented to the editor, so it is deleted with it and Editor never outlives its target.
    explicit SyntaxEditorBridge(SyntaxEditor* editor)
        : QObject(editor)
        , Editor(editor)
    {
    }

public Q_SLOTS:
    // Each slot is called by the page over the web channel and only forwards to the editor; being
    // a friend, the bridge can reach the private PageReady and SetUndoState.
    void pageReady() { Editor->PageReady(); }
    void changed() { Q_EMIT Editor->Change(); }
    void textShown() { Q_EMIT Editor->TextShown(); }
    void undoChanged(bool canUndo, bool canRedo) { Editor->SetUndoState(canUndo, canRedo); }
    void fileDropped(const QString& name, const QString& text) { Q_EMIT Editor->FileDropped(name, text); }

private:
    SyntaxEditor* Editor;
};

SyntaxEditor::SyntaxEditor(QWidget* parent)
    : QWebEngineView(parent)
{
    // The control's own page replaces the default one, so the navigation rules above hold for
    // everything the view loads.
    auto* page = new HostPage(this);
    setPage(page);
    m_Bridge = new SyntaxEditorBridge(this);
    m_Channel = new QWebChannel(this);
    // The page finds this object on the channel by the registered name.
    m_Channel->registerObject(QStringLiteral("bridge"), m_Bridge);
    page->setWebChannel(m_Channel);
    // Once the render process ends, the view is not reloaded: m_LoadStarted stays true, so later
    // show events load nothing, and PageReady ignores any further call. Both undo flags go false
    // so Undo and Redo items turn off.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_Ready = false;
        m_PageLost = true;
        SetUndoState(false, false);
    });
    setAcceptDrops(true);
    // The owner binds its handlers right after making the control.
    QTimer::singleShot(0, this, [this] { Q_EMIT Opening(); });
}

SyntaxEditor::~SyntaxEditor() = default;

void SyntaxEditor::showEvent(QShowEvent* event)
{
    QWebEngineView::showEvent(event);
    // Loading waits for the first show; LoadPage's guard makes every later show a no-op.
    LoadPage();
}

void SyntaxEditor::LoadPage()
{
    if (m_LoadStarted)
        return;
    m_LoadStarted = true;
    static_cast<HostPage*>(page())->LoadHost();
}

void SyntaxEditor::PageReady()
{
    // Runs at most once per control, and never after the page was lost.
    if (m_Ready || m_PageLost)
        return;
    // One configure call carries every value set so far, so the page starts in the state the
    // setters asked for whatever order they ran in.
    QJsonObject state {
        {QStringLiteral("mode"), EditorModes::ModeComponentName(m_State.Mode)},
        {QStringLiteral("theme"), EditorModes::ThemeComponentName(m_State.Theme)},
        {QStringLiteral("fontSize"), m_State.FontSize},
        {QStringLiteral("drop"), DropSettings()},
        {QStringLiteral("loader"), m_State.Loader},
        {QStringLiteral("deselect"), m_State.Deselect},
    };
    // Without a SetText before readiness the key is left out, and the page keeps whatever text it
    // starts with.
    if (m_State.TextSet)
        state.insert(QStringLiteral("text"), m_State.Text);
    // The page has the text now; it is read from there from now on.
    m_State.TextSet = false;
    // From here Text asks the page instead of returning this copy, so keeping it would only hold
    // memory and risk returning stale text.
    m_State.Text.clear();
    // Deselect is one-shot: configure applies it once and later configures must not repeat it.
    m_State.Deselect = false;
    page()->runJavaScript(QStringLiteral("quobra.configure(%1)")
                              .arg(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact))));
    m_Ready = true;
    Q_EMIT Ready();
}

// Before readiness the script is simply not run; setters that record into m_State are still
// honoured by configure, while InsertText, ShowFind and menu calls made then have no effect.
void SyntaxEditor::Call(const QString& script)
{
    if (m_Ready)
        page()->runJavaScript(script);
}

std::optional<QVariant> SyntaxEditor::Ask(const QString& script)
{
    struct Answer
    {
        std::optional<QVariant> Value;
        QEventLoop Loop;
    };
    // The answer may come after this call has given up: it must find its record alive.
    auto answer = std::make_shared<Answer>();
    const std::weak_ptr<Answer> waiting = answer;
    page()->runJavaScript(script, [waiting](const QVariant& value) {
        if (const std::shared_ptr<Answer> record = waiting.lock()) {
            record->Value = value;
            record->Loop.quit();
        }
    });
    const QPointer<SyntaxEditor> self(this);
    QTimer limit;
    limit.setSingleShot(true);
    // The loop quits on whichever comes first: the answer, the time limit or the render process
    // ending. Both connections use the loop as receiver, so they end with it and do not pile up on
    // the page across calls.
    connect(&limit, &QTimer::timeout, &answer->Loop, &QEventLoop::quit);
    connect(page(), &QWebEnginePage::renderProcessTerminated, &answer->Loop, &QEventLoop::quit);
    limit.start(kReadLimitMs);
    // What the user types meanwhile waits: it belongs after this reading.
    if (!answer->Value)
        answer->Loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The nested loop can deliver events that delete this editor; QPointer turns null then and the
    // call reports no answer without touching any member.
    if (!self)
        return std::nullopt;
    // On a timeout or a lost process the callback never filled Value, so this is nullopt.
    return answer->Value;
}

QString SyntaxEditor::Text(bool* ok)
{
    // Before readiness: the held text (empty unless SetText ran) with ok true; after the page was
    // lost, an empty text with ok false.
    if (!m_Ready) {
        if (ok)
            *ok = !m_PageLost;
        return m_PageLost ? QString() : m_State.Text;
    }
    const std::optional<QVariant> text = Ask(QStringLiteral("quobra.getText()"));
    if (ok)
        *ok = text.has_value();
    return text ? text->toString() : QString();
}

qint64 SyntaxEditor::Edits()
{
    // Before readiness no edit can have been made in the page, so 0; a lost page gives -1 like a
    // read that got no answer.
    if (!m_Ready)
        return m_PageLost ? -1 : 0;
    const std::optional<QVariant> edits = Ask(QStringLiteral("quobra.edits()"));
    return edits ? edits->toLongLong() : -1;
}

void SyntaxEditor::SetText(const QString& text)
{
    // A later SetText before readiness replaces the earlier one; only the last is sent by
    // configure. After the page was lost the text is stored but never sent.
    if (!m_Ready) {
        m_State.TextSet = true;
        m_State.Text = text;
        return;
    }
    Call(QStringLiteral("quobra.setText(%1)").arg(Js(text)));
}

void SyntaxEditor::SetUndoState(bool canUndo, bool canRedo)
{
    // Emits only on a real change: the page reporting (true, false) twice raises UndoChanged once.
    if (canUndo == m_CanUndo && canRedo == m_CanRedo)
        return;
    m_CanUndo = canUndo;
    m_CanRedo = canRedo;
    Q_EMIT UndoChanged();
}

void SyntaxEditor::SetMode(int mode)
{
    // A number with no component name leaves the mode unchanged and sends nothing.
    if (EditorModes::ModeComponentName(mode).isEmpty())
        return;
    m_State.Mode = mode;
    Call(QStringLiteral("quobra.setMode(%1)").arg(Js(EditorModes::ModeComponentName(mode))));
}

void SyntaxEditor::SetTheme(int theme)
{
    if (EditorModes::ThemeComponentName(theme).isEmpty())
        return;
    m_State.Theme = theme;
    Call(QStringLiteral("quobra.setTheme(%1)").arg(Js(EditorModes::ThemeComponentName(theme))));
}

void SyntaxEditor::SetFontSize(int points)
{
    m_State.FontSize = points;
    // The size is not checked; the number goes into the call as it is.
    Call(QStringLiteral("quobra.setFontSize(%1)").arg(points));
}

// All five drop values travel together, both in configure and in setDrop, so the page always holds
// the full set rather than merging single fields.
QJsonObject SyntaxEditor::DropSettings() const
{
    return QJsonObject {
        {QStringLiteral("allowed"), m_State.DropAllowed},
        {QStringLiteral("anyFile"), m_State.DropAnyFile},
        {QStringLiteral("caption"), m_State.DropCaption},
        {QStringLiteral("working"), m_State.DropWorking},
        {QStringLiteral("loaderOnEvents"), m_State.LoaderOnEvents},
    };
}

void SyntaxEditor::SendDropSettings()
{
    Call(QStringLiteral("quobra.setDrop(%1)")
             .arg(QString::fromUtf8(QJsonDocument(DropSettings()).toJson(QJsonDocument::Compact))));
}

void SyntaxEditor::SetFileDropAllowed(bool allowed)
{
    m_State.DropAllowed = allowed;
    SendDropSettings();
}

void SyntaxEditor::AcceptFileDrop(const QString& types)
{
    // Only whether the list holds the any-file name is kept: for types "x;y;z" the split gives
    // three names, and DropAnyFile is true only if one equals gFileTypes::Any().Name exactly; the
    // other names are not sent.
    m_State.DropAnyFile = types.split(QLatin1Char(';')).contains(gFileTypes::Any().Name);
    SendDropSettings();
}

void SyntaxEditor::SetFileDropCaption(const QString& caption)
{
    m_State.DropCaption = caption;
    SendDropSettings();
}

void SyntaxEditor::SetFileDropCaptionWorking(const QString& caption)
{
    m_State.DropWorking = caption;
    SendDropSettings();
}

void SyntaxEditor::SetShowLoaderOnEvents(bool show)
{
    m_State.LoaderOnEvents = show;
    SendDropSettings();
}

void SyntaxEditor::DeselectAll()
{
    // Before readiness the request is kept as a flag for configure, since the Call below does
    // nothing then.
    if (!m_Ready)
        m_State.Deselect = true;
    Call(QStringLiteral("quobra.deselectAll()"));
}

void SyntaxEditor::InsertText(const QString& text)
{
    Call(QStringLiteral("quobra.insertText(%1)").arg(Js(text)));
}

void SyntaxEditor::ShowFind()
{
    Call(QStringLiteral("quobra.showFind()"));
}

void SyntaxEditor::LoaderShow()
{
    // Recorded first so a loader asked for before readiness is shown by configure.
    m_State.Loader = true;
    Call(QStringLiteral("quobra.loader(true)"));
}

void SyntaxEditor::LoaderHide()
{
    m_State.Loader = false;
    Call(QStringLiteral("quobra.loader(false)"));
}

bool SyntaxEditor::HandlesMenuItem(const QString& name) const
{
    return PageCalls().contains(name);
}

bool SyntaxEditor::RunMenuHandler(const QString& name)
{
    // Returns true even before readiness: the item counts as handled and does nothing.
    if (!m_Ready)
        return true;
    if (name == QLatin1String("EditPaste")) {
        // The host reads the clipboard and passes the text as a literal, so the page itself never
        // needs clipboard access; an empty clipboard sends nothing.
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            Call(QStringLiteral("quobra.paste(%1)").arg(Js(text)));
        return true;
    }
    if (name == QLatin1String("EditCopy") || name == QLatin1String("EditCut")) {
        // Copy and Cut need the page's answer to fill the clipboard, so they go through a script
        // with a callback instead of Call.
        CopyToClipboard(PageCalls().value(name));
        return true;
    }
    Call(PageCalls().value(name));
    return true;
}

void SyntaxEditor::CopyToClipboard(const QString& script)
{
    // Runs on page() directly, not through Call; the value returned by the script is taken as the
    // text to copy.
    page()->runJavaScript(script, [](const QVariant& value) {
        const QString text = value.toString();
        // Nothing selected copies nothing, and leaves the clipboard as it was.
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    });
}

void SyntaxEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // The edit commands only: the page has nowhere else to go.
    const std::unique_ptr<QMenu> standard(createStandardContextMenu());
    const QList<QAction*> edits {pageAction(QWebEnginePage::Undo), pageAction(QWebEnginePage::Redo),
                                 pageAction(QWebEnginePage::Cut), pageAction(QWebEnginePage::Copy),
                                 pageAction(QWebEnginePage::Paste), pageAction(QWebEnginePage::SelectAll)};
    auto* menu = new QMenu(this);
    // popup does not block, so the menu lives on the heap and deletes itself once closed; a menu
    // with no edit actions is deleted at once and never shown.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : standard->actions()) {
        if (edits.contains(action))
            menu->addAction(action);
    }
    if (menu->actions().isEmpty())
        delete menu;
    else
        menu->popup(event->globalPos());
}

} // namespace quobra

#include "SyntaxEditor.moc"
