#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPainter;
class QPushButton;

namespace quobra {

class HTMLViewer;
class ProgressWheel;
class cCanvas;

// The what's-new window: the maker's page of the changes between two versions of a product,
// above a footer with the application's icon, name and version and a Close button. The page
// is loaded again each time the window becomes the active window. Each opener makes its own;
// the window is deleted when it closes.
class Dlg_VersionHistory : public QDialog
{
    Q_OBJECT
public:
    Dlg_VersionHistory(const QString& title, const QString& sku, const QString& fromVersion,
                       const QString& toVersion);

    const QString mSKU;
    const QString mFromVersion;
    const QString mToVersion;

    HTMLViewer* HTML_Viewer = nullptr;
    QPushButton* PB_Close = nullptr;
    ProgressWheel* Progress_Wheel = nullptr;
    cCanvas* Canvas1 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText4 = nullptr;

    // The page's address on the maker's web server, as every activation loads it.
    virtual QString PageAddress() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void Event_Activated();
    void HTML_Viewer_DocumentComplete();
    void Canvas1_Paint(QPainter& painter);
    void StaticText4_Opening();
};

} // namespace quobra
