#include "tools/modUpdate_Encrypt.h"

#include "foundation/modAnsiText.h"

#include <cmath>

namespace sorvala {

namespace {

// The scrambler's constants, kept here only. With the key below K is 39; the steps
// of a decoded byte are -4, -9, -4, -13, -4 and -17 for the phases 0 to 5, so the encoded
// form of printable ASCII never holds a blank (trimmed from a field) or a control.
constexpr char kWebStringKey[] = "VelmoraSorvalaNames";
constexpr double kWebStringScale = 0.0201;
constexpr int kWebStringDirection[6] = {+1, -1, +1, -1, +1, -1};
constexpr int kWebStringOffset[6] = {43, 31, 41, 29, 39, 27};

} // namespace

QString WebStringKey()
{
    return QString::fromLatin1(kWebStringKey);
}

QByteArray WebStringTransformBytes(const QByteArray& text, const QByteArray& key, qint32* droppedCount)
{
    qint64 sum = 0;
    for (const char c : key)
        sum += static_cast<unsigned char>(c);
    const qint64 k = static_cast<qint64>(std::floor(static_cast<double>(sum) * kWebStringScale));
    QByteArray result;
    result.reserve(text.size());
    qint32 dropped = 0;
    int phase = 0;
    for (const char c : text) {
        phase = phase + 1 == 6 ? 0 : phase + 1;
        const qint64 code = static_cast<unsigned char>(c) + kWebStringDirection[phase] * (k - kWebStringOffset[phase]) - phase;
        if (code < 0 || code > 255) {
            ++dropped;
            continue;
        }
        result.append(static_cast<char>(code));
    }
    if (droppedCount)
        *droppedCount = dropped;
    return result;
}

QString WebStringTransform(const QString& text, const QString& key)
{
    return AnsiBytesToText(WebStringTransformBytes(TextToAnsiBytes(text), TextToAnsiBytes(key)));
}

QString DecodeWebString(const QString& text, const QString& key)
{
    return WebStringTransform(text, key);
}

} // namespace sorvala
