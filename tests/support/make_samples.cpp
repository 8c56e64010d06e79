// Writes the sample data files: make_samples <folder> (resources/samples/).
#include "support/SampleFiles.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Exactly one argument, the output folder; anything else prints usage and exits 2, kept apart
    // from 1 for a write failure.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <folder>\n");
        return 2;
    }
    QString failed;
    // On failure the name WriteSampleFiles puts in failed is printed.
    if (!sorvala::test::WriteSampleFiles(QString::fromLocal8Bit(argv[1]), &failed)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(failed));
        return 1;
    }
    return 0;
}
