/*
 * Runs three checks on one fuzz input through clsDataFile: a whole-file import, a header-only
 * import, and a header-only import through a QIODevice compared with the same read from bytes.
 * CheckDataFileReader runs them in that order and stops at the first that returns a non-empty text
 * naming what broke. CheckOne watches each import through the DataSetImportStatus signal and keeps
 * only the last status and text it reported. The files built are destroyed on the passing paths
 * before returning.
 */
#include "DataFileReaderCheck.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"

#include <QBuffer>

namespace sorvala::fuzz {

namespace {

QString CheckOne(const QByteArray& data, bool headerOnly)
{
    clsDataFile file;
    // Starts at -1 so that an import which never reports a status fails the status check below.
    qint32 lastStatus = -1;
    QString lastText;
    QObject::connect(&file, &clsDataFile::DataSetImportStatus, [&](qint32 status, const QString& text, qint32) {
        lastStatus = status;
        lastText = text;
    });
    QString message;
    const bool ok = file.IO_ImportFile(data, QStringLiteral("fuzz.tzb"), headerOnly, message);
    // Whether the import succeeded or failed, the last status reported must be 4.
    if (lastStatus != 4)
        return QStringLiteral("the import did not end with status 4");
    // A failed import must give both a returned message and a non-empty text with its last status.
    if (!ok) {
        if (message.isEmpty())
            return QStringLiteral("a failure without a message");
        if (lastText.isEmpty())
            return QStringLiteral("a failure ending without its text");
        file.Destroy();
        return QString();
    }
    // A successful import must end with an empty status text.
    if (!lastText.isEmpty())
        return QStringLiteral("a success ending with a failure text");
    // Header-only mode must read no steps, and nothing further is checked for it.
    if (headerOnly) {
        if (file.DSList().Count() != 0)
            return QStringLiteral("steps read in header-only mode");
        return QString();
    }
    // A whole read must hold exactly as many steps as the header counts.
    if (file.DSList().Count() != file.DSCount())
        return QStringLiteral("%1 steps read of %2 counted").arg(file.DSList().Count()).arg(file.DSCount());
    // Every step must have a stream for each type from 0 to StreamTypeCount - 1; the accessors
    // whose results are discarded are called only to run their code on the data just read.
    for (const auto& ds : file.DSList()) {
        for (qint32 type = 0; type < clsDataFile::StreamTypeCount; ++type) {
            const auto stream = ds->DataStream(type);
            if (!stream)
                return QStringLiteral("a step without channel %1").arg(type);
            (void)stream->MaxVal();
            for (qint32 region = 0; region < clsDataStream::AverageTypeCount; ++region)
                (void)stream->Average(region);
        }
        (void)ds->HeightMax_mm();
        (void)ds->EndDateCorrected();
    }
    file.Destroy();
    return QString();
}

// A header read through a device reads only the front of the file; it must end
// as the read of the whole bytes does, with the same message and size.
QString CheckHeaderFromDevice(const QByteArray& data)
{
    clsDataFile fromBytes;
    QString bytesMessage;
    const bool bytesOk = fromBytes.IO_ImportFile(data, QStringLiteral("fuzz.tzb"), true, bytesMessage);
    // QBuffer takes a non-const QByteArray pointer, so the const input is copied first.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return QStringLiteral("the buffer did not open");
    clsDataFile fromDevice;
    QString deviceMessage;
    const bool deviceOk = fromDevice.IO_ImportFile(buffer, QStringLiteral("fuzz.tzb"), true, deviceMessage);
    QString broken;
    // Only the first difference found is reported; the program name and data-set start are
    // compared only when both reads succeeded.
    if (bytesOk != deviceOk)
        broken = QStringLiteral("a header read from a device ends otherwise than from bytes");
    else if (bytesMessage != deviceMessage)
        broken = QStringLiteral("a header read from a device gives another message: ") + deviceMessage;
    else if (fromBytes.DFSizeKB() != fromDevice.DFSizeKB())
        broken = QStringLiteral("a header read from a device gives another size");
    else if (bytesOk && (fromBytes.ProgramName() != fromDevice.ProgramName()
                         || fromBytes.DataSetStart() != fromDevice.DataSetStart()))
        broken = QStringLiteral("a header read from a device gives another front");
    fromBytes.Destroy();
    fromDevice.Destroy();
    return broken;
}

} // namespace

QString CheckDataFileReader(const QByteArray& data)
{
    // The header-only and device checks run only if the whole-file check passed.
    QString broken = CheckOne(data, false);
    if (broken.isEmpty())
        broken = CheckOne(data, true);
    if (broken.isEmpty())
        broken = CheckHeaderFromDevice(data);
    return broken;
}

} // namespace sorvala::fuzz
