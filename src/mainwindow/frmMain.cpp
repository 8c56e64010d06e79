#include "mainwindow/frmMain.h"

namespace sorvala {

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    resize(1024, 720);
}

void frmMain::FormInit()
{
}

void frmMain::FormShow()
{
    show();
}

} // namespace sorvala
