#pragma once
#include "output/IOutputDialogs.h"

#include <functional>

class QWidget;

namespace sorvala {

// The output room's dialogs as the program shows them.
class OutputDialogsWidgets : public IOutputDialogs {
public:
    // The window the dialogs open over (the main window; null for none).
    explicit OutputDialogsWidgets(std::function<QWidget*()> owner = {});

    // The image output dialog, frmImageType.
    bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave) override;

private:
    std::function<QWidget*()> m_Owner;
};

// Registers the output room's dialogs over the window the owner gives.
void InstallWidgetOutputDialogs(std::function<QWidget*()> owner);

} // namespace sorvala
