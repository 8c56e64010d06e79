/*
 * Keeps the one registered image output and builds the texts shown when an image file cannot be
 * saved.
 */
#include "canvas/IImageOutput.h"

#include "foundation/MlStringModule.h"

#include <QDir>

namespace sorvala {

namespace {
std::shared_ptr<IImageOutput>& RegisteredImageOutput()
{
    // The registry is a function-local static, so it exists on first use. ImageOutput lends out a
    // raw pointer, which is null until SetImageOutput is called.
    static std::shared_ptr<IImageOutput> output;
    return output;
}
} // namespace

IImageOutput* ImageOutput()
{
    return RegisteredImageOutput().get();
}

void SetImageOutput(std::shared_ptr<IImageOutput> output)
{
    RegisteredImageOutput() = std::move(output);
}

QString ImageNotSavedMessage(const QString& path, const QString& reason)
{
    const QString text = GetLangString(5440, QStringLiteral("The image file '[1]' could not be saved: [2]"));
    // One pass over the text, so that a path holding "[2]" stays as it is.
    QString message;
    // For example, path "a[2].png" and reason "disk full" give "The image file 'a[2].png' could
    // not be saved: disk full", because a pasted path is never scanned again.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView rest = QStringView(text).mid(i, 3);
        if (rest == QLatin1String("[1]")) {
            message += path;
            i += 2;
        } else if (rest == QLatin1String("[2]")) {
            message += reason;
            i += 2;
        } else {
            message += text.at(i);
        }
    }
    return message;
}

QString ImageNotSavedStatus(const QString& path)
{
    return GetLangString(5441, QStringLiteral("Image File Not Saved")) + QStringLiteral(": '") + path
           + QStringLiteral("'");
}

} // namespace sorvala
