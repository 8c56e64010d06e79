#pragma once
#include <QDialog>
#include <QPointer>

class QListWidget;
class QTimer;

namespace sorvala {

// The live-object count window: each counted class with the number of objects the
// program keeps outside any session beside the number alive now, refreshed twice
// a second. Developers watch it to see that objects are released.
class frmDebugObjects : public QDialog {
    Q_OBJECT
public:
    struct Row {
        qint32 ReferenceCount;
        const char* DisplayName;
        const char* ClassName; // the live counter it reads
    };
    // The 22 rows in display order.
    static const Row kRows[22];

    explicit frmDebugObjects(QWidget* parent = nullptr, qint32 intervalMs = 500);

    // The one window, made on first use and shown modeless.
    static frmDebugObjects* ShowWindow(QWidget* parent, qint32 intervalMs = 500);

    QListWidget* lstObjects() const { return m_List; }
    QTimer* timDebug() const { return m_Timer; }
    // One tick: the list rebuilt from the counters as they are now.
    void RefreshCounts();
    // "3  -  5  -  ctrlRawData".
    static QString CountLine(qint32 referenceCount, qint32 count, const QString& displayName);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AddCountLine(qint32 referenceCount, qint32 count, const QString& displayName);

    QListWidget* m_List = nullptr;
    QTimer* m_Timer = nullptr;
};

} // namespace sorvala
