#pragma once

#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QPainter;

namespace quobra {

class cCanvas;

// The About box: the application's icon, name and version, the maker's logo and the copyright
// notice, with a tools button whose menu opens the licence agreement or restores the factory
// settings. One at a time, reached through Shared(); it is deleted when it closes.
class Dlg_About : public QWidget
{
    Q_OBJECT
public:
    // The open About box, or a new one (visible from its creation on).
    static Dlg_About* Shared();

    cCanvas* Canvas1 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* ST_Version = nullptr;
    QFrame* Separator2 = nullptr;
    cCanvas* Canvas4 = nullptr;
    QLabel* StaticText1 = nullptr;
    QFrame* Separator1 = nullptr;
    cCanvas* CV_Tools = nullptr;

    // The logo the box paints now: "LogoVendrel", or "LogoVendrel_Inverted" in a dark appearance.
    QString LogoName() const;

    bool _FileClose_Action();
    // Builds and pops up the tools menu at a point of the tools button, and runs the choice.
    bool CV_Tools_MouseDown(int x, int y);

private:
    Dlg_About();
    void CreateControls();
    void AddMenuHandlers();
    void ST_Version_Opening();
    void StaticText1_Opening();
    void Canvas4_Paint(QPainter& painter);
    void OpenLicenseAgreement();
    void RestoreFactorySettings();
};

} // namespace quobra
