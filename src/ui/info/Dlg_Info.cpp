#include "ui/info/Dlg_Info.h"

#include "app/Main.h"
#include "texts/GenericStrings.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/main_window/ListTexts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace quobra {

Dlg_Info::Dlg_Info(qint64 id, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , WindowID(id)
    , ParentWindow(App().ParentWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Dlg_Info"));
    if (ParentWindow)
        SelectedItem = ParentWindow->File_ItemAt(ParentWindow->LB_Files_SelectedRowIndex());

    ST_Name = new QLabel(this);
    ST_Name->setTextFormat(Qt::PlainText);
    ST_Size = new QLabel(this);
    ST_Size->setTextFormat(Qt::PlainText);
    auto* wheel = new QProgressBar(this);
    wheel->setRange(0, 0);
    wheel->setTextVisible(false);
    wheel->setFixedWidth(16);
    wheel->hide();
    ProgressWheel_Size = wheel;

    auto* size = new QHBoxLayout;
    size->addWidget(ST_Size, 1);
    size->addWidget(ProgressWheel_Size);
    auto* form = new QFormLayout(this);
    form->addRow(GenericStrings::kFileNameLabel(), ST_Name);
    form->addRow(GenericStrings::kFileSizeLabel(), size);

    if (SelectedItem) {
        setWindowTitle(SelectedItem->Name);
        ST_Name->setText(SelectedItem->Name);
        if (!SelectedItem->Folder)
            ST_Size->setText(ListTexts::Size(SelectedItem->Size));
    }
}

void Dlg_Info::Update_SelectedItemName(const QString& name)
{
    if (SelectedItem)
        SelectedItem->Name = name;
}

} // namespace quobra
