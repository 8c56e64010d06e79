// libFuzzer target for the whole-file reader of the instrument data files.
#include "DataFileReaderCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString broken = sorvala::fuzz::CheckDataFileReader(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "data-file reader: %s\n", broken.toUtf8().constData());
        std::abort();
    }
    return 0;
}
