// The main window's inline editor page: a remote file opened with Shift and a double click is
// shown on the right-hand panel instead of in an editor window of its own. The page has no save:
// nothing typed there is written or uploaded.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "platform/Exceptions.h"
#include "texts/kAlerts.h"
#include "ui/editor/EditorModes.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/main_window/ListTexts.h"
#include "util/gFileTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>

namespace quobra {

// Builds the editor and picture view once, on the first call, inside the "EditorHost" child of
// page 1 of PP_ViewEdit; each later call only switches which one shows. With picture true the
// scroll area holding IV_Picture shows, otherwise GSE_Edit does.
void Dlg_Main::Inline_Show(bool picture)
{
    if (!GSE_Edit) {
        QWidget* host = PP_ViewEdit->widget(1)->findChild<QWidget*>(QStringLiteral("EditorHost"));
        GSE_Edit = new SyntaxEditor(host);
        GSE_Edit->setObjectName(QStringLiteral("GSE_Edit"));
        // Its form: HTML mode, the XCode theme, 12 points (the defaults), the indicator off.
        GSE_Edit->SetFileDropAllowed(true);
        GSE_Edit->AcceptFileDrop(gFileTypes::Any().Name);
        connect(GSE_Edit, &SyntaxEditor::Change, this, [this] { GSE_Edit_Change(); });
        auto* view = new QScrollArea(host);
        view->setObjectName(QStringLiteral("PictureView"));
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        IV_Picture = new QLabel(view);
        IV_Picture->setObjectName(QStringLiteral("IV_Picture"));
        view->setWidget(IV_Picture);
        m_InlinePictureView = view;
        host->layout()->addWidget(GSE_Edit);
        host->layout()->addWidget(view);
    }
    GSE_Edit->setVisible(!picture);
    m_InlinePictureView->setVisible(picture);
}

// Leaves page 1 showing the editor with its loader up; File_Edit_Inline_Open hides the loader
// again at its end, whatever the file turned out to be.
void Dlg_Main::File_Edit_Inline_Init()
{
    Inline_Show(false);
    PP_ViewEdit->setCurrentIndex(1);
    GSE_Edit->SetShowLoaderOnEvents(true);
    GSE_Edit->LoaderShow();
}

void Dlg_Main::File_Edit_Inline_Open(const QString& file)
{
    // Open may come without Init, and its last line calls GSE_Edit, so the widgets must exist
    // first.
    if (!GSE_Edit)
        Inline_Show(false);
    ItemFile = file;
    const QFileInfo info(file);
    Main& app = App();
    // An empty path, a folder, or a file that is neither picture nor text changes nothing shown:
    // only ItemFile is set and the loader hidden.
    if (!file.isEmpty() && !info.isDir()) {
        if (app.File_IsaPicture(file)) {
            ItemType = 1;
            const QImage picture = QImageReader(file).read();
            // A picture that cannot be decoded raises an alert naming the file and leaves the page
            // as it was.
            if (picture.isNull()) {
                Session_Alert(2, ListTexts::ReplaceFirst(kAlerts::kAlert_FileNotOpened(), u"%1", info.fileName()),
                              QString());
            } else {
                IV_Picture->setPixmap(QPixmap::fromImage(picture));
                IV_Picture->adjustSize();
                Inline_Show(true);
                PP_ViewEdit->setCurrentIndex(1);
            }
        } else if (app.File_IsaTextFile(file)) {
            ItemType = 0;
            QFile source(file);
            const bool read = source.open(QIODevice::ReadOnly);
            const QByteArray bytes = read ? source.readAll() : QByteArray();
            // A failed open and a read error take the same path: an alert, with nothing shown or
            // changed.
            if (!read || source.error() != QFileDevice::NoError) {
                Session_Alert(2, ListTexts::ReplaceFirst(kAlerts::kAlert_FileNotOpened(), u"%1", info.fileName()),
                              QString());
            } else {
                // The encoding is detected from the raw bytes and kept, and the same value decodes
                // them. When the preference is not 1, the text is not shown, but the encoding and
                // the cleared modified mark still apply.
                ItemEncoding = TextFileCodec::Detect(bytes);
                if (app.Prefs_UseHTMLSyntaxEditor == 1) {
                    Inline_Show(false);
                    PP_ViewEdit->setCurrentIndex(1);
                    GSE_Edit->SetText(TextFileCodec::Decode(bytes, ItemEncoding));
                    Interface_SetTextEditorMode(file);
                    Interface_SetTextEditorTheme();
                    GSE_Edit->DeselectAll();
                }
                setWindowModified(false);
            }
        }
    }
    GSE_Edit->LoaderHide();
}

void Dlg_Main::Interface_SetTextEditorMode(const QString& file)
{
    // A file name without a known mode leaves the editor in the mode it had.
    if (const std::optional<int> mode =
            EditorModes::ModeForFileName(QFileInfo(file).fileName(), EditorModes::Window::Main))
        GSE_Edit->SetMode(*mode);
}

void Dlg_Main::Interface_SetTextEditorTheme()
{
    Guard(QStringLiteral("[Dlg_Main] Interface_SetTextEditorTheme (method)"), [&] {
        RequireObject(GSE_Edit, "GSE_Edit");
        // An unrecognised theme preference leaves the current theme unchanged.
        if (const std::optional<int> theme = EditorModes::ThemeNumber(App().Prefs_TextEditorTheme))
            GSE_Edit->SetTheme(*theme);
    });
}

} // namespace quobra
