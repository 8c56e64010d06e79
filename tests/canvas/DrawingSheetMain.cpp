// drawing_sheet <file.png> [pixels per millimetre]: draws the sheet of drawing
// styles for people to look at.
#include "DrawingSheet.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is already chosen, so the program runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: drawing_sheet <file.png> [pixels per millimetre]\n");
        return 2;
    }
    const double scale = arguments.size() > 2 ? arguments[2].toDouble() : 5.0;
    if (!(scale > 0.5 && scale <= 40.0)) {
        std::fprintf(stderr, "drawing_sheet: the scale must lie in 0.5..40 pixels per millimetre\n");
        return 2;
    }
    const QImage sheet = sorvala::test::DrawDrawingSheet(scale);
    if (!sheet.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "drawing_sheet: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
