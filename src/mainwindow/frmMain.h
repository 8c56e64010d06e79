#pragma once
#include <QMainWindow>

namespace sorvala {

// The program's main window.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    void FormInit();
    void FormShow();
};

} // namespace sorvala
