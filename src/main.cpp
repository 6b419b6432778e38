#include <QApplication>

#include "ui/main_window/Dlg_Main.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quobra"));
    QApplication::setOrganizationName(QStringLiteral("Vendrel"));
    QApplication::setApplicationVersion(QStringLiteral("1.5.4"));

    quobra::Dlg_Main window;
    window.setWindowTitle(QStringLiteral("Quobra"));
    window.show();
    return application.exec();
}
