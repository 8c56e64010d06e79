// libFuzzer target for the equation expression parser.
#include "ExpressionParserCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Wraps libFuzzer's bytes in a QByteArray, runs the parser check, and on a broken rule prints it
// to stderr and aborts, which libFuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString broken = sorvala::fuzz::CheckExpressionParser(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "expression parser: %s\n", broken.toUtf8().constData());
        std::abort();
    }
    return 0;
}
