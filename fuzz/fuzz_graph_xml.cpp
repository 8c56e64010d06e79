// libFuzzer target for a graph's session element.
#include "GraphXmlCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any non-empty text from the graph check is printed to stderr and ends the run with abort, so
// libFuzzer keeps this input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString broken = sorvala::fuzz::CheckGraphXml(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "graph element: %s\n", broken.toUtf8().constData());
        std::abort();
    }
    return 0;
}
