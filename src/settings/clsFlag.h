#pragma once
#include <QObject>

namespace sorvala {

// One Boolean that announces its changes.
class clsFlag : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool FlagValue() const { return m_FlagValue; }
    void FlagValue(bool value);

signals:
    void FlagChange(bool value);

private:
    bool m_FlagValue = false;
};

} // namespace sorvala
