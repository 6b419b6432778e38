#pragma once

#include <QMainWindow>

namespace quobra {

// The main window: one per open connection window.
class Dlg_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Dlg_Main(QWidget* parent = nullptr);
};

} // namespace quobra
