// The floor of the program's start for the start benchmark: a bare main window of
// the toolkit (a menu, a tab widget, a status bar) at the main window's first
// size. Once its first frame has been drawn it writes the line the program
// writes to its debug log at the same moment, then waits to be ended.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

class FirstFrameLine : public QObject {
public:
    explicit FirstFrameLine(QWidget* window) : m_Window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_Window && event->type() == QEvent::Paint) {
            m_Window->removeEventFilter(this);
            // After the paint and its flush to the screen, as the program does.
            QTimer::singleShot(0, this, [] {
                std::fputs("Main window drawn\n", stderr);
                std::fflush(stderr);
            });
        }
        return false;
    }

private:
    QWidget* m_Window;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    for (const char* title : {"&File", "&Edit", "&View", "&Tools", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("E&xit"), &application,
                                                                          &QApplication::quit);
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QLabel(QStringLiteral("Data files")), QStringLiteral("Overview"));
    window.setCentralWidget(tabs);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(1024, 720);
    FirstFrameLine line(&window);
    window.show();
    return QApplication::exec();
}
