/*
 * Builds the preferences dialog at fixed pixel positions and fills its popups from the font
 * database and PrefsChoices. It then selects App()'s stored values and writes the controls back to
 * App() only on OK. The constructor's order matters: CreateControls makes every widget, the
 * *_Opening steps widen two controls to fit their translated captions, and Event_Opening loads
 * each popup before selecting its stored row. The font, size and sound popups share one shape:
 * Default at row 0, a separator at row 1 and real choices from row 2. Status_LockSoundMenu keeps
 * loading and the first selection from playing a preview.
 */
#include "ui/prefs/Dlg_Prefs.h"

#include "app/Main.h"
#include "platform/Exceptions.h"
#include "texts/GenericStrings.h"
#include "texts/Multilingua.h"
#include "texts/Version.h"
#include "texts/kCheckForUpdates.h"
#include "texts/kStandardButtons.h"
#include "ui/editor/EditorModes.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/prefs/PrefsChoices.h"
#include "ui/prefs/cTextFileListBox.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Graphics.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace quobra {

namespace {

// The desktop's small interface font.
QFont SmallSystemFont()
{
    // Scales the desktop font to 85%, but never below 8 points. A 10 pt font gives 8.5 and a 9 pt
    // font gives 8, since 7.65 is raised to 8. A font sized in pixels reports -1 points and so
    // also becomes 8.
    QFont font = QApplication::font();
    font.setPointSizeF(std::max(8.0, font.pointSizeF() * 0.85));
    return font;
}

int CaptionWidth(const QWidget* control, const QString& caption)
{
    const QFont font = control->font();
    // The point size is truncated, so an 8.5 pt control is measured at 8 pt.
    return kyToolbox::Graph_GetTextSizeinPixels(caption, font.family(), int(font.pointSizeF()), false);
}

} // namespace

Dlg_Prefs* Dlg_Prefs::Shared()
{
    // The QPointer empties itself once the dialog deletes itself, and Closed covers the time
    // between done() and that deletion. In both cases a fresh window is made.
    static QPointer<Dlg_Prefs> open;
    if (!open || open->Closed)
        open = new Dlg_Prefs;
    return open;
}

Dlg_Prefs::Dlg_Prefs()
    : QDialog(nullptr)
{
    // Self-deletion after closing is what lets Shared's QPointer go null.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Dlg_Prefs"));
    setWindowTitle(kStandardButtons::kPreferencesBtn());
    // A modal window with a title bar that can be minimised, but not resized nor closed from it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    // The right-edge check in CK_TaskCompleteSound_Opening relies on this fixed kWidth.
    setFixedSize(kWidth, kHeight);
    // Controls must exist before the opening steps resize them and Event_Opening fills them.
    CreateControls();
    PB_FactorySettings_Opening();
    CK_CheckUpdatesAtLaunch_Opening();
    CK_TaskCompleteSound_Opening();
    Event_Opening();
}

void Dlg_Prefs::CreateControls()
{
    // Plain text makes translated captions show literally. The palette forces black text whatever
    // the style's colour.
    auto label = [this](const char* name, const QString& text, const QRect& frame, bool bold = false) {
        auto* control = new QLabel(text, this);
        control->setObjectName(QLatin1String(name));
        control->setTextFormat(Qt::PlainText);
        control->setGeometry(frame);
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        control->setPalette(palette);
        if (bold) {
            QFont font = control->font();
            font.setBold(true);
            control->setFont(font);
        }
        return control;
    };
    auto separator = [this](const char* name, int top) {
        auto* line = new QFrame(this);
        line->setObjectName(QLatin1String(name));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        // Separators span x 13 to 455, matching the 442-pixel section headings.
        line->setGeometry(13, top, 442, 4);
        return line;
    };
    auto popup = [this](const char* name, const QRect& frame) {
        auto* control = new QComboBox(this);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(frame);
        return control;
    };

    // Created in this order, which is also the tab order.
    PB_FactorySettings = new QPushButton(kStandardButtons::kFactorySettingsBtn(), this);
    PB_FactorySettings->setObjectName(QStringLiteral("PB_FactorySettings"));
    // Only PB_Ok is the default button, so Enter presses OK rather than the first button in tab
    // order.
    PB_FactorySettings->setAutoDefault(false);
    PB_FactorySettings->setGeometry(13, 479, 145, 20);
    CK_CheckUpdatesAtLaunch = new QCheckBox(kCheckForUpdates::kCheckforUpdatesatLaunch(), this);
    CK_CheckUpdatesAtLaunch->setObjectName(QStringLiteral("CK_CheckUpdatesAtLaunch"));
    CK_CheckUpdatesAtLaunch->setGeometry(15, 434, 418, 20);
    Separator1 = separator("Separator1", 420);
    StaticText1 = label("StaticText1", GenericStrings::kStartup(), QRect(13, 397, 442, 20), true);
    PB_Ok = new QPushButton(kStandardButtons::kOkBtn(), this);
    PB_Ok->setObjectName(QStringLiteral("PB_Ok"));
    PB_Ok->setGeometry(358, 479, 90, 20);
    PB_Ok->setDefault(true);
    PB_Cancel = new QPushButton(kStandardButtons::kCancelBtn(), this);
    PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
    PB_Cancel->setAutoDefault(false);
    PB_Cancel->setGeometry(259, 479, 90, 20);
    LB_TextFiles = new cTextFileListBox(this);
    LB_TextFiles->setObjectName(QStringLiteral("LB_TextFiles"));
    LB_TextFiles->setGeometry(122, 269, 224, 120);
    LB_TextFiles->setFont(SmallSystemFont());
    Label1 = label("Label1", Multilingua::kTextFilesLabel(), QRect(13, 269, 100, 20));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Separator2 = separator("Separator2", 247);
    StaticText11 = label("StaticText11", GenericStrings::kFiles(), QRect(13, 224, 442, 20), true);
    Popup_TaskCompleteSound = popup("Popup_TaskCompleteSound", QRect(176, 188, 164, 20));
    // The popup starts disabled and follows the check box through the toggled connection below. If
    // the stored setting is off, setChecked(false) emits nothing and the popup stays disabled.
    Popup_TaskCompleteSound->setEnabled(false);
    CK_TaskCompleteSound = new QCheckBox(Multilingua::kTaskCompleteSoundLabel(), this);
    CK_TaskCompleteSound->setObjectName(QStringLiteral("CK_TaskCompleteSound"));
    CK_TaskCompleteSound->setGeometry(13, 189, 164, 20);
    Separator3 = separator("Separator3", 174);
    StaticText111 = label("StaticText111", Multilingua::kTransfers(), QRect(13, 151, 442, 20), true);
    Separator4 = separator("Separator4", 37);
    StaticText20 = label("StaticText20", GenericStrings::kPrefPanel_Appearance(), QRect(13, 14, 442, 20), true);
    PopupFonts_Lists_Size = popup("PopupFonts_Lists_Size", QRect(365, 68, 86, 20));
    PopupFonts_Lists = popup("PopupFonts_Lists", QRect(13, 68, 347, 20));
    StaticText251 = label("StaticText251", GenericStrings::kListsLabel(), QRect(13, 46, 151, 20));
    Popup_TextEditorTheme = popup("Popup_TextEditorTheme", QRect(13, 117, 347, 20));
    // Calibri where it is installed; Linux usually lacks it and shows the desktop's own font.
    QFont themeFont = QApplication::font();
    if (QFontDatabase::hasFamily(QStringLiteral("Calibri")))
        themeFont.setFamily(QStringLiteral("Calibri"));
    themeFont.setPointSize(12);
    Popup_TextEditorTheme->setFont(themeFont);
    Label2 = label("Label2", Multilingua::kTextEditorLabel(), QRect(13, 95, 259, 20));
    Popup_TextEditorSize = popup("Popup_TextEditorSize", QRect(365, 117, 86, 20));
    Label001 = label("Label001", Multilingua::kSizeLabel(), QRect(365, 46, 94, 20));
    Label002 = label("Label002", Multilingua::kSizeLabel(), QRect(365, 95, 95, 20));

    connect(PB_Ok, &QPushButton::clicked, this, &Dlg_Prefs::PB_Ok_Pressed);
    connect(PB_Cancel, &QPushButton::clicked, this, &Dlg_Prefs::PB_Cancel_Pressed);
    connect(PB_FactorySettings, &QPushButton::clicked, this, &Dlg_Prefs::PB_FactorySettings_Pressed);
    connect(CK_TaskCompleteSound, &QCheckBox::toggled, Popup_TaskCompleteSound, &QWidget::setEnabled);
    // Every index change calls the handler, including ones made by code; the handler's lock test
    // filters out those.
    connect(Popup_TaskCompleteSound, &QComboBox::currentIndexChanged, this,
            &Dlg_Prefs::Popup_TaskCompleteSound_SelectionChanged);
}

void Dlg_Prefs::PB_FactorySettings_Opening()
{
    // Never narrower than the style needs for its caption.
    const int width = std::max(CaptionWidth(PB_FactorySettings, PB_FactorySettings->text()) + 40,
                               PB_FactorySettings->sizeHint().width());
    PB_FactorySettings->resize(width, PB_FactorySettings->height());
}

void Dlg_Prefs::CK_CheckUpdatesAtLaunch_Opening()
{
    // Only for the RU language code does the check box take the smaller font.
    if (Version::kLanguageCode().compare(QLatin1String("RU"), Qt::CaseInsensitive) == 0)
        CK_CheckUpdatesAtLaunch->setFont(SmallSystemFont());
}

void Dlg_Prefs::CK_TaskCompleteSound_Opening()
{
    // Same rule as the Factory Settings button, with 20 pixels of padding.
    const int width = std::max(CaptionWidth(CK_TaskCompleteSound, CK_TaskCompleteSound->text()) + 20,
                               CK_TaskCompleteSound->sizeHint().width());
    CK_TaskCompleteSound->resize(width, CK_TaskCompleteSound->height());
    // The popup is moved to start 5 pixels right of the resized check box.
    const int left = CK_TaskCompleteSound->x() + width + 5;
    int popupWidth = Popup_TaskCompleteSound->width();
    // The popup is shortened so that it ends 20 pixels before the dialog's right edge. With the
    // box at x 13 and 300 wide, left is 318, and 318 + 164 + 20 = 502 exceeds 468, so the width
    // becomes 468 - 318 - 20 = 130.
    if (kWidth < left + popupWidth + 20)
        popupWidth = kWidth - left - 20;
    Popup_TaskCompleteSound->setGeometry(left, Popup_TaskCompleteSound->y(), popupWidth,
                                         Popup_TaskCompleteSound->height());
}

void Dlg_Prefs::Event_Opening()
{
    Main& app = App();
    // The parent is captured now so Event_Closing can reach it later; it may be none.
    ParentWindow = app.ParentWindow;
    if (ParentWindow) {
        const QRect over = ParentWindow->frameGeometry();
        const QSize frame = frameGeometry().size();
        // Centres the dialog over the parent's frame, truncating halves. For example, parent left
        // 100 and width 801 with a 468-wide frame gives 100 + 400.5 - 234 = 266.5, so x is 266.
        move(int(std::trunc(over.left() + over.width() / 2.0 - frame.width() / 2.0)),
             int(std::trunc(over.top() + over.height() / 2.0 - frame.height() / 2.0)));
    }
    // Only a stored 1 ticks the box; 0 and -1 (ask at launch) both leave it clear.
    CK_CheckUpdatesAtLaunch->setChecked(app.Prefs_CheckForUpdatesAtLaunch == 1);
    // Prefs_Save compares against this to keep -1 when the box is left alone.
    CheckUpdatesAtOpening = CK_CheckUpdatesAtLaunch->isChecked();

    LoadFonts();
    QStringList fonts;
    for (int row = 0; row < PopupFonts_Lists->count(); ++row)
        fonts << PopupFonts_Lists->itemText(row);
    // The list passed includes the Default and separator rows, which FontRowFor skips by searching
    // from row 2.
    PopupFonts_Lists->setCurrentIndex(PrefsChoices::FontRowFor(app.Prefs_ListFont, fonts));
    LoadFontSize();
    PopupFonts_Lists_Size->setCurrentIndex(
        PrefsChoices::SizeRowFor(app.Prefs_ListFontSize, PopupFonts_Lists_Size->count()));
    // The theme popup has no Default row; its rows are the theme names alone.
    Theme_Load(app.Prefs_TextEditorTheme);
    LoadFontSize_TextEditor();
    Popup_TextEditorSize->setCurrentIndex(
        PrefsChoices::SizeRowFor(app.Prefs_TextEditorSize, Popup_TextEditorSize->count()));
    LB_TextFiles->FileTypes_Load(app.Prefs_TextFile_Ext);
    LoadSounds();
    // A change of state emits toggled, which enables or disables the sound popup.
    CK_TaskCompleteSound->setChecked(app.Prefs_TaskComplete_PlaySound == 1);

    Status_LockSoundMenu = true;
    // Held locked so that choosing the stored row plays no preview. LoadSounds keeps its own lock
    // and restores this value.
    SelectStoredSound();
    Status_LockSoundMenu = false;
}

void Dlg_Prefs::SelectStoredSound()
{
    const QString stored = App().Prefs_TaskComplete_Sound;
    // Row 0 (Default) is chosen when the stored value is Default, or names no playable file, or
    // matches no row.
    int chosen = 0;
    const QString file = PrefsChoices::ResolveSound(stored);
    if (stored.compare(GenericStrings::kDefault(), Qt::CaseInsensitive) != 0 && !file.isEmpty()) {
        const QString name = QFileInfo(file).fileName();
        // Rows are matched by file name alone, ignoring case and folder, starting past the
        // separator. The first match wins, so of two same-named files in different folders the
        // earlier row is picked.
        for (int row = 2; row < Popup_TaskCompleteSound->count(); ++row) {
            const QString rowFile = PrefsChoices::ResolveSound(Popup_TaskCompleteSound->itemData(row).toString());
            if (!rowFile.isEmpty() && QFileInfo(rowFile).fileName().compare(name, Qt::CaseInsensitive) == 0) {
                chosen = row;
                break;
            }
        }
    }
    // With an empty popup, min gives -1, which selects nothing.
    Popup_TaskCompleteSound->setCurrentIndex(std::min(chosen, Popup_TaskCompleteSound->count() - 1));
}

void Dlg_Prefs::LoadFonts()
{
    Guard(QStringLiteral("[Dlg_Prefs] LoadFonts (method)"), [&] {
        const QStringList families = QFontDatabase::families();
        PopupFonts_Lists->addItem(GenericStrings::kDefault());
        // The separator goes in at index 1, so the families start at row 2, where FontRowFor
        // begins its search.
        PopupFonts_Lists->insertSeparator(1);
        PopupFonts_Lists->addItems(families);
        PopupFonts_Lists->setCurrentIndex(0);
    });
}

void Dlg_Prefs::LoadFontSize()
{
    Guard(QStringLiteral("[Dlg_Prefs] LoadFontSize (method)"), [&] {
        PopupFonts_Lists_Size->addItem(GenericStrings::kDefault());
        PopupFonts_Lists_Size->insertSeparator(1);
        PopupFonts_Lists_Size->addItems(
            PrefsChoices::SizeRowTexts(PrefsChoices::ListSizesIncludeLarger(Version::kLanguageCode())));
        PopupFonts_Lists_Size->setCurrentIndex(0);
    });
}

void Dlg_Prefs::LoadFontSize_TextEditor()
{
    Guard(QStringLiteral("[Dlg_Prefs] LoadFontSize_TextEditor (method)"), [&] {
        Popup_TextEditorSize->addItem(GenericStrings::kDefault());
        Popup_TextEditorSize->insertSeparator(1);
        Popup_TextEditorSize->addItems(PrefsChoices::SizeRowTexts(true));
        Popup_TextEditorSize->setCurrentIndex(0);
    });
}

void Dlg_Prefs::Theme_Load(const QString& name)
{
    Popup_TextEditorTheme->addItems(EditorModes::ThemeNames());
    // An empty stored theme shows no choice and stays empty on OK.
    Popup_TextEditorTheme->setCurrentIndex(-1);
    if (!name.isEmpty())
        Theme_Set(name);
}

void Dlg_Prefs::Theme_Set(const QString& name)
{
    // ThemeRowFor gives 0 for an unknown name, so the first theme is shown.
    Popup_TextEditorTheme->setCurrentIndex(PrefsChoices::ThemeRowFor(name));
}

void Dlg_Prefs::LoadSounds()
{
    // Filling selects nothing and previews nothing.
    const bool locked = Status_LockSoundMenu;
    Status_LockSoundMenu = true;
    Guard(QStringLiteral("[Dlg_Prefs] LoadSounds (method)"), [&] {
        const QList<PrefsChoices::SoundRow> sounds = PrefsChoices::FindSounds(PrefsChoices::SoundFolders());
        // The Default row's data is the Default text itself, which the selection handler compares
        // against.
        Popup_TaskCompleteSound->addItem(GenericStrings::kDefault(), GenericStrings::kDefault());
        Popup_TaskCompleteSound->insertSeparator(1);
        for (const PrefsChoices::SoundRow& sound : sounds)
            Popup_TaskCompleteSound->addItem(sound.Text, sound.Reference);
    });
    // No row is chosen until SelectStoredSound picks one.
    Popup_TaskCompleteSound->setCurrentIndex(-1);
    Status_LockSoundMenu = locked;
}

void Dlg_Prefs::Popup_TaskCompleteSound_SelectionChanged()
{
    const int row = Popup_TaskCompleteSound->currentIndex();
    // Skipped while locked, and when the popup is cleared to -1.
    if (Status_LockSoundMenu || row < 0)
        return;
    const QString tag = Popup_TaskCompleteSound->itemData(row).toString();
    // Choosing Default previews the built-in resource sound.
    if (tag.compare(GenericStrings::kDefault(), Qt::CaseInsensitive) == 0) {
        Seams::PlaySound(PrefsChoices::BuiltInSound());
        return;
    }
    // The separator and a file that is gone are silent.
    const QString file = PrefsChoices::ResolveSound(tag);
    if (!file.isEmpty())
        Seams::PlaySound(file);
}

void Dlg_Prefs::Prefs_Save()
{
    Main& app = App();
    const QString defaultText = GenericStrings::kDefault();
    // FontForRow turns Default, an empty text or "-" into "System"; no selection passes an empty
    // text.
    app.Prefs_ListFont = PrefsChoices::FontForRow(
        PopupFonts_Lists->currentIndex() >= 0 ? PopupFonts_Lists->currentText() : QString(), defaultText);
    // Rows 0 and 1 both save 12, and row 2 saves 9.
    app.Prefs_ListFontSize = PrefsChoices::SizeForRow(PopupFonts_Lists_Size->currentIndex());
    app.Prefs_TextEditorTheme =
        Popup_TextEditorTheme->currentIndex() >= 0 ? Popup_TextEditorTheme->currentText() : QString();
    app.Prefs_TextEditorSize = PrefsChoices::SizeForRow(Popup_TextEditorSize->currentIndex());
    app.Prefs_TextFile_Ext = LB_TextFiles->FileTypes_Serialize();
    // "Ask at launch" stays until the user changes the box.
    const bool checkUpdates = CK_CheckUpdatesAtLaunch->isChecked();
    // With a stored -1 and the box opened clear, leaving it clear keeps -1. Ticking it stores 1.
    // Ticking and unticking again still keeps -1.
    if (!(app.Prefs_CheckForUpdatesAtLaunch == -1 && checkUpdates == CheckUpdatesAtOpening))
        app.Prefs_CheckForUpdatesAtLaunch = checkUpdates ? 1 : 0;
    app.Prefs_TaskComplete_PlaySound = CK_TaskCompleteSound->isChecked() ? 1 : 0;
    const int sound = Popup_TaskCompleteSound->currentIndex();
    // Rows 0 and 1 store the Default text; other rows store the file path held in the row's data.
    app.Prefs_TaskComplete_Sound = sound >= 2 ? Popup_TaskCompleteSound->itemData(sound).toString() : defaultText;
    app.Prefs_Save();
}

void Dlg_Prefs::PB_Ok_Pressed()
{
    Prefs_Save();
    // Runs after Prefs_Save, so the main windows' lists pick up the values just stored.
    App().Document_SetListsFontAndSize();
    accept();
}

void Dlg_Prefs::PB_Cancel_Pressed()
{
    reject();
}

void Dlg_Prefs::PB_FactorySettings_Pressed()
{
    // Only the controls change; nothing reaches the application before OK.
    PopupFonts_Lists->setCurrentIndex(0);
    PopupFonts_Lists_Size->setCurrentIndex(0);
    Popup_TextEditorSize->setCurrentIndex(0);
    // The task-complete box and its sound are left as they are.
    Theme_Set(App().Prefs_DefaultTextEditorTheme);
    LB_TextFiles->FileTypes_Load(Main::DefaultTextFileExtensions());
    CK_CheckUpdatesAtLaunch->setChecked(true);
}

void Dlg_Prefs::done(int result)
{
    // done() can run more than once. Closed makes Event_Closing run only once and also tells
    // Shared to build a new window.
    if (!Closed) {
        Closed = true;
        Event_Closing();
    }
    QDialog::done(result);
}

void Dlg_Prefs::Event_Closing()
{
    // The QPointer is null if the parent window has been deleted since the dialog opened.
    if (ParentWindow)
        ParentWindow->Interface_EnableMenuItems();
}

} // namespace quobra
