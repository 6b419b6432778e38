/*
 * A destination prompt for moving remote items, built on cPromptFrame. It has an editable combo of
 * candidate folders, a label fitted to its text, and a Parent Directory button at the left of the
 * button row. Opening fills the combo from the recent locations and shows the current folder as
 * text with no row selected. The static helpers stand apart from the window: DestinationFolder
 * turns an answer into an absolute path, and DestinationRefused checks that path against the
 * current folder and the items.
 */
#include "ui/dialogs/Dlg_Move.h"

#include "texts/GenericLabels.h"
#include "texts/Multilingua.h"
#include "ui/dialogs/DialogFrame.h"
#include "util/kyToolbox_Graphics.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace quobra {

namespace {

constexpr int kWidth = 613;

int MeasuredWidth(const QString& text)
{
    return kyToolbox::Graph_GetTextSizeinPixels(text, QStringLiteral("System"), 0, false);
}

QString WithoutTrailingSlashes(QString folder)
{
    // Keeps a lone "/", and "/a//" becomes "/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

Dlg_Move::Dlg_Move(const QString& address, const QString& currentPath, const QList<cRecentMenuItem>& recent,
                   QWidget* parentWindow)
    : cPromptFrame(kWidth, parentWindow)
{
    setWindowTitle(Multilingua::kMoveAsBtn());

    CB_Destination = new QComboBox(this);
    CB_Destination->setObjectName(QStringLiteral("CB_Destination"));
    CB_Destination->setEditable(true);
    // Typed text never becomes a row, and typing is not completed from the rows.
    CB_Destination->setInsertPolicy(QComboBox::NoInsert);
    CB_Destination->setCompleter(nullptr);
    CB_Destination->setGeometry(144, 29, 449, std::max(22, CB_Destination->sizeHint().height()));

    StaticText1 = DialogFrame::PlainLabel(this, QStringLiteral("StaticText1"), GenericLabels::kDestinationFolderLabel(),
                                          Qt::AlignLeft | Qt::AlignVCenter, QRect(20, 30, 123, 20));

    CreateButtons(Multilingua::kMoveBtn());

    PB_Parent = new QPushButton(Multilingua::kParentDirectory(), this);
    PB_Parent->setObjectName(QStringLiteral("PB_Parent"));
    PB_Parent->setAutoDefault(false);
    // Must follow CreateButtons, which sets PB_Ok. The button shares OK's row and height at the
    // left margin.
    PB_Parent->setGeometry(20, PB_Ok->y(), 127, PB_Ok->height());
    connect(PB_Parent, &QPushButton::clicked, this, &Dlg_Move::PB_Parent_Pressed);

    StaticText1_Opening();
    PB_Parent_Opening();
    ParentWindow = parentWindow;
    Event_Opening(address, currentPath, recent);
    CB_Destination->setFocus();
}

void Dlg_Move::StaticText1_Opening()
{
    // The label gets its text width + 10, and the combo starts right after it, ending 20 inside
    // the window.
    StaticText1->resize(MeasuredWidth(StaticText1->text()) + 10, StaticText1->height());
    const int left = StaticText1->x() + StaticText1->width();
    CB_Destination->setGeometry(left, CB_Destination->y(), width() - left - 20, CB_Destination->height());
}

void Dlg_Move::PB_Parent_Opening()
{
    PB_Parent->resize(MeasuredWidth(PB_Parent->text()) + 40, PB_Parent->height());
}

void Dlg_Move::Event_Opening(const QString& address, const QString& currentPath, const QList<cRecentMenuItem>& recent)
{
    // Computed once. The button shows this value whatever the field holds.
    ParentPath = ParentFolder(currentPath);
    const QStringList rows = Candidates(address, currentPath, recent);
    CB_Destination->addItems(rows);
    // On an editable combo, index -1 clears the text, so the current path is set afterwards.
    CB_Destination->setCurrentIndex(-1);
    CB_Destination->setEditText(currentPath);
}

void Dlg_Move::PB_Parent_Pressed()
{
    CB_Destination->setEditText(ParentPath);
}

QString Dlg_Move::FieldText() const
{
    return CB_Destination->currentText();
}

QString Dlg_Move::ParentFolder(const QString& folder)
{
    const QString path = WithoutTrailingSlashes(folder);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    // A second trim handles doubled slashes before the last one: "/a//b" gives "/a/", then "/a".
    return WithoutTrailingSlashes(path.left(slash));
}

QStringList Dlg_Move::Candidates(const QString& address, const QString& currentPath,
                                 const QList<cRecentMenuItem>& recent)
{
    QStringList folders;
    for (const cRecentMenuItem& item : recent) {
        if (item.Tag.isEmpty())
            continue;
        // A usable tag has at least three tab-separated fields: field 1 is the host and field 2 is
        // the folder. Field 0 is not read.
        const QStringList fields = item.Tag.split(QLatin1Char('\t'));
        if (fields.size() < 3 || fields.at(1).compare(address, Qt::CaseInsensitive) != 0)
            continue;
        const QString folder = fields.at(2).trimmed();
        if (folder.isEmpty() || folder == currentPath || folders.contains(folder))
            continue;
        folders.append(folder);
    }
    DialogFrame::SortAscending(folders);
    return folders;
}

QString Dlg_Move::DestinationFolder(const QString& answer, const QString& currentPath)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return QString();
    // With currentPath "/pub/incoming", the answer "../tmp/" joins to "/pub/incoming/../tmp/". The
    // parts pub, incoming, .. and tmp resolve to "/pub/tmp". A ".." at the root is dropped, so
    // "/../x" gives "/x", and an answer with no parts gives "/".
    const QString joined = text.startsWith(QLatin1Char('/')) ? text : currentPath + QLatin1Char('/') + text;
    QStringList parts;
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool Dlg_Move::DestinationRefused(const QString& destination, const QString& currentPath,
                                  const QStringList& itemPaths)
{
    // currentPath passes through DestinationFolder as the answer with "/" as the base, so both
    // sides compare in the same normalized form.
    if (destination.isEmpty() || destination == DestinationFolder(currentPath, QStringLiteral("/")))
        return true;
    for (const QString& item : itemPaths) {
        const QString path = DestinationFolder(item, QStringLiteral("/"));
        // Adding "/" keeps "/pub/a" from refusing "/pub/ab" while refusing "/pub/a/b". An item at
        // "/" refuses every destination.
        if (destination == path || destination.startsWith(path == QLatin1String("/") ? path : path + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace quobra
