#pragma once
#include <QDialog>
#include <QPixmap>
#include <array>

class QLabel;

namespace sorvala {

// The splash window at start-up and the About box: product name, version, platform,
// copyright line and one of four pictures chosen at random. A click anywhere on it
// or a character key closes it.
class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* owner = nullptr);

    // Shows the window modeless, owned by the main window (or by nothing at start).
    void FormShow();
    // The progress line: shown for a non-empty text, hidden for an empty one.
    void SetProgress(const QString& text);

    qint32 ChosenPicture() const { return m_ChosenPicture; }
    QLabel* lblVersion() const { return m_lblVersion; }
    QLabel* lblProgress() const { return m_lblProgress; }
    QLabel* lblPlatform() const { return m_lblPlatform; }
    QLabel* lblCompany() const { return m_lblCompany; }
    QLabel* Image1(int index) const { return m_Image1[static_cast<size_t>(index)]; }

    // Our own pictures, drawn in code: four 120 x 180 pictures and a 280 x 30 banner.
    static QPixmap DrawPicture(int index);
    static QPixmap DrawBanner();

signals:
    void ProgressChanged(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormLoad();

    std::array<QLabel*, 4> m_Image1{};
    QLabel* m_Image2;
    QLabel* m_lblProductName;
    QLabel* m_lblPlatform;
    QLabel* m_lblVersion;
    QLabel* m_lblProgress;
    QLabel* m_lblCopyright;
    QLabel* m_lblCompany;
    qint32 m_ChosenPicture = 0;
};

} // namespace sorvala
