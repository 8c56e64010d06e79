// graph_scenes <folder> [pixels per millimetre]: draws every review scene of the
// graph engine into <folder>/graph-<scene>.png for people to look at.
#include "GraphScenes.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    // Without a platform chosen by the caller, Qt is told to run offscreen so no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: graph_scenes <folder> [pixels per millimetre]\n");
        return 2;
    }
    // The default is 5 px/mm; text that is not a number converts to 0 and is rejected by the check
    // below.
    const double scale = arguments.size() > 2 ? arguments[2].toDouble() : 5.0;
    // The negated form also rejects NaN, which fails both comparisons.
    if (!(scale >= 0.5 && scale <= 40.0)) {
        std::fprintf(stderr, "graph_scenes: the scale must lie in 0.5..40 pixels per millimetre\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    // The first scene that cannot be drawn or saved ends the run with code 1, leaving the files
    // already written in place.
    for (const QString& name : sorvala::test::GraphSceneNames()) {
        const QString path = folder.filePath(QStringLiteral("graph-%1.png").arg(name));
        const QImage image = sorvala::test::DrawGraphScene(name, scale);
        if (image.isNull()) {
            std::fprintf(stderr, "graph_scenes: cannot draw %s\n", qPrintable(name));
            return 1;
        }
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "graph_scenes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
