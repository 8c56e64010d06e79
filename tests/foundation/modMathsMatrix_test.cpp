/*
 * Tests the 1-based MatrixRec routines: argument checks, row-by-row filling, transpose, scaling,
 * products, minors, determinants and inverses. Bad arguments must raise MatrixError with number
 * 1000 and a fixed source and description. Element access out of range must throw
 * std::out_of_range. Determinants and inverses are also checked against numpy through a Python
 * oracle, with each matrix sent as text and one line read back per matrix.
 */
#include "foundation/modMathsMatrix.h"
#include "support/PythonOracle.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace sorvala;

namespace {

// Builds an n×n matrix whose values are listed row by row.
MatrixRec Square(qint32 n, const std::vector<double>& values)
{
    return CreateMatrixFromValues(n, n, values);
}

// Writes rows as space-separated cells joined by ';', e.g. "1 2;3 4", using 17 significant digits
// so numpy reads back the exact doubles.
QString MatrixText(const MatrixRec& m)
{
    QStringList rows;
    for (qint32 r = 1; r <= m.Rows(); ++r) {
        QStringList cells;
        for (qint32 c = 1; c <= m.Cols(); ++c)
            cells << QString::number(m(r, c), 'g', 17);
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char(';'));
}

// Indices are 1-based for the matrix and 0-based for the expected rows. A tolerance of 0 demands
// exact equality.
void ExpectRows(const MatrixRec& m, const std::vector<std::vector<double>>& rows, double tolerance = 0.0)
{
    ASSERT_EQ(m.Rows(), static_cast<qint32>(rows.size()));
    for (qint32 r = 1; r <= m.Rows(); ++r) {
        ASSERT_EQ(m.Cols(), static_cast<qint32>(rows[r - 1].size()));
        for (qint32 c = 1; c <= m.Cols(); ++c)
            EXPECT_NEAR(m(r, c), rows[r - 1][c - 1], tolerance) << "element (" << r << ", " << c << ")";
    }
}

} // namespace

TEST(modMathsMatrix, MisuseRaisesNumberedErrors)
{
    const MatrixRec m23 = CreateMatrix(2, 3);
    const MatrixRec singular = Square(3, {1, 2, 3, 2, 4, 6, 1, 1, 1});
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* source;
        const char* description;
    };
    // A 1×1 minor would be 0×0, so it fails inside CreateMatrix and reports that routine's source.
    // A negative size gives the same zero-dimension message.
    const Case cases[] = {
        {"create 0 rows", [] { CreateMatrix(0, 3); }, "MatrixLib - CreateMatrix", "Cannot create matrix with dimention = 0!"},
        {"create 0 columns", [] { CreateMatrix(3, 0); }, "MatrixLib - CreateMatrix", "Cannot create matrix with dimention = 0!"},
        {"create negative", [] { CreateMatrixFromValues(-1, 2, {1, 2}); }, "MatrixLib - CreateMatrix", "Cannot create matrix with dimention = 0!"},
        {"multiply 2x3 by 2x3", [&] { MultiplyMatrix(m23, m23); }, "MatrixLib - MultiplyMatrix", "Matrices not compatable for multiplication!"},
        {"determinant non-square", [&] { Determinant(m23); }, "MatrixLib - Determinant", "Cannot calculate Determinant of non-square matrix!"},
        {"determinant empty", [] { Determinant(MatrixRec()); }, "MatrixLib - Determinant", "Matrix too small to calculate Determinant! "},
        {"invert non-square", [&] { InvertMatrix(m23); }, "MatrixLib - InvertMatrix", "Cannot invert a non-square matrix!"},
        {"invert singular", [&] { InvertMatrix(singular); }, "MatrixLib - InvertMatrix", "Cannot invert matrix with Determinant = 0!"},
        {"invert zero 2x2", [] { InvertMatrix(CreateMatrix(2, 2)); }, "MatrixLib - InvertMatrix", "Cannot invert matrix with Determinant = 0!"},
        {"minor of 1x1", [] { MatrixMinor(CreateMatrix(1, 1), 1, 1); }, "MatrixLib - CreateMatrix", "Cannot create matrix with dimention = 0!"},
    };
    // Reaching ADD_FAILURE means the call returned normally. Any exception other than MatrixError
    // escapes the loop and fails the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error raised";
        } catch (const MatrixError& e) {
            EXPECT_EQ(e.Number(), 1000);
            EXPECT_EQ(e.Source(), QLatin1String(c.source));
            EXPECT_EQ(e.Description(), QLatin1String(c.description));
        }
    }
    // Row 3 does not exist in a 2×3 matrix, and column 0 lies below the 1-based range.
    EXPECT_THROW(m23(3, 1), std::out_of_range);
    EXPECT_THROW(m23(1, 0), std::out_of_range);
}

TEST(modMathsMatrix, CreateFromValuesFillsRowByRow)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<std::vector<double>> expected;
    };
    // Values fill row 1 first. A short list leaves the rest zero and extra values are dropped, yet
    // a single value leaves the whole 2×2 at zero.
    const Case cases[] = {
        {"exact", {1, 2, 3, 4}, {{1, 2}, {3, 4}}},
        {"short list leaves zeros", {1, 2, 3}, {{1, 2}, {3, 0}}},
        {"surplus ignored", {1, 2, 3, 4, 5, 6}, {{1, 2}, {3, 4}}},
        {"one value leaves all zero", {9}, {{0, 0}, {0, 0}}},
        {"empty list", {}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRows(CreateMatrixFromValues(2, 2, c.values), c.expected);
    }
}

TEST(modMathsMatrix, TransposeScaleMinorAndProduct)
{
    const MatrixRec a = CreateMatrixFromValues(2, 3, {1, 2, 3, 4, 5, 6});
    ExpectRows(TransposeMatrix(a), {{1, 4}, {2, 5}, {3, 6}});
    ExpectRows(ScaleMatrix(a, -0.5), {{-0.5, -1, -1.5}, {-2, -2.5, -3}});
    // Each entry is a dot product of rows of a: 1+4+9=14, 4+10+18=32, 16+25+36=77.
    ExpectRows(MultiplyMatrix(a, TransposeMatrix(a)), {{14, 32}, {32, 77}});
    ExpectRows(a, {{1, 2, 3}, {4, 5, 6}}); // arguments untouched

    const MatrixRec m = Square(3, {11, 12, 13, 21, 22, 23, 31, 32, 33});
    // MatrixMinor(m, r, c) drops row r and column c. Removing row 2 and column 1 leaves 12,13 over
    // 32,33.
    ExpectRows(MatrixMinor(m, 2, 1), {{12, 13}, {32, 33}});
    ExpectRows(MatrixMinor(m, 1, 3), {{21, 22}, {31, 32}});
    ExpectRows(MatrixMinor(m, 3, 2), {{11, 13}, {21, 23}});
}

TEST(modMathsMatrix, WorkedDeterminantsAndInverse)
{
    EXPECT_EQ(Determinant(Square(3, {1, 0, 0, 0, 1, 0, 0, 0, 1})), 1.0);
    // A diagonal matrix gives the product of its diagonal, 2·3·4 = 24, exactly.
    EXPECT_EQ(Determinant(Square(3, {2, 0, 0, 0, 3, 0, 0, 0, 4})), 24.0);
    // A zero first pivot needs a row exchange; the matrix is not singular.
    const MatrixRec permutation = Square(3, {0, 1, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(Determinant(permutation), -1.0);
    ExpectRows(InvertMatrix(permutation), {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, 1e-15);
    // The determinant is 4·6 − 7·2 = 10, so the inverse is (1/10)·[[6,−7],[−2,4]].
    ExpectRows(InvertMatrix(Square(2, {4, 7, 2, 6})), {{0.6, -0.7}, {-0.2, 0.4}}, 1e-15);
    MatrixRec one = CreateMatrix(1, 1);
    one(1, 1) = 4.0;
    // The 1×1 inverse is the reciprocal, 1/4, and must be exact.
    ExpectRows(InvertMatrix(one), {{0.25}});
}

TEST(modMathsMatrix, DeterminantAndInverseAgreeWithNumpy)
{
    const std::vector<MatrixRec> matrices = {
        Square(2, {4, 7, 2, 6}),
        Square(3, {2, 0, 0, 0, 3, 0, 0, 0, 4}),
        Square(3, {0, 1, 0, 1, 0, 0, 0, 0, 1}),
        // zero pivots after the first elimination step, and in the last row
        Square(4, {1, 2, 3, 4, 2, 4, 7, 1, 0, 1, 5, 2, 3, 6, 9, 13}),
        Square(4, {0, 0, 2, 1, 0, 3, 1, 0, 4, 1, 0, 0, 1, 2, 3, 4}),
        Square(5, {3, -1, 4, 1, -5, 9, 2, -6, 5, 3, -5, 8, 9, -7, 9, 3, 2, -3, 8, 4, 6, -2, 6, 4, 3}),
        // normal equations of a 5th-order fit over x = 0.5 .. 3
        [] {
            // Each row is the powers 0 to 5 of x = 0.5·i, so xᵀx holds sums of powers up to x¹⁰.
            // Its corner entries range from 6 to the sum of the tenth powers.
            MatrixRec x = CreateMatrix(6, 6);
            for (qint32 i = 1; i <= 6; ++i)
                for (qint32 k = 1; k <= 6; ++k)
                    x(i, k) = std::pow(0.5 * i, k - 1);
            return MultiplyMatrix(TransposeMatrix(x), x);
        }(),
    };
    QByteArray input;
    for (const MatrixRec& m : matrices)
        input += MatrixText(m).toUtf8() + '\n';
    // Each stdin line becomes one output line: the determinant, then '|', then the inverse in the
    // same row/cell format as MatrixText.
    const QByteArray output = test::RunPythonOracle(QStringLiteral(
        "import sys, numpy as np\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if not line: continue\n"
        "    m = np.array([[float(v) for v in row.split()] for row in line.split(';')])\n"
        "    print(repr(float(np.linalg.det(m))) + '|' + ';'.join(' '.join(repr(float(v)) for v in row) for row in np.linalg.inv(m)))\n"),
        input);
    const QList<QByteArray> lines = output.trimmed().split('\n');
    // A numpy error on any matrix would leave fewer lines than matrices.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(matrices.size()));
    for (std::size_t i = 0; i < matrices.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "matrix " << i << ": " << MatrixText(matrices[i]).toStdString());
        const QList<QByteArray> parts = lines[i].split('|');
        ASSERT_EQ(parts.size(), 2);
        const double det = parts[0].toDouble();
        // The tolerance is relative to the determinant's size but never smaller than 1e-9
        // absolute.
        EXPECT_NEAR(Determinant(matrices[i]), det, 1e-9 * std::max(1.0, std::fabs(det)));
        const MatrixRec inverse = InvertMatrix(matrices[i]);
        const QList<QByteArray> rows = parts[1].split(';');
        ASSERT_EQ(rows.size(), inverse.Rows());
        // The inverse tolerance scales with numpy's largest inverse entry, which is at least 1.
        // This lets ill-conditioned inverses with large entries pass on relative error.
        double largest = 1.0;
        for (const QByteArray& row : rows)
            for (const QByteArray& v : row.split(' '))
                largest = std::max(largest, std::fabs(v.toDouble()));
        // Rows and cells are matched by count before comparing, so a shape mismatch stops this
        // matrix early.
        for (qint32 r = 1; r <= inverse.Rows(); ++r) {
            const QList<QByteArray> cells = rows[r - 1].split(' ');
            ASSERT_EQ(cells.size(), inverse.Cols());
            for (qint32 c = 1; c <= inverse.Cols(); ++c)
                EXPECT_NEAR(inverse(r, c), cells[c - 1].toDouble(), 1e-8 * largest) << "element (" << r << ", " << c << ")";
        }
    }
}
