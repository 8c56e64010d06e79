/*
 * A dense matrix of Doubles that is indexed from 1, with the small set of operations the
 * trend-line fit uses: create, fill, transpose, scale, multiply, determinant, minor and inverse.
 * Elements are stored row by row in one vector. CreateMatrix, as a friend, is the only code that
 * sets the size, so every other operation either builds its result through it or copies an
 * existing matrix. Every operation returns a new matrix by value and leaves its arguments
 * untouched. Size and shape errors are raised as MatrixError; an element index out of range is
 * raised as std::out_of_range. InvertMatrix depends on Determinant and MatrixMinor to build the
 * cofactors.
 */
#include "foundation/modMathsMatrix.h"

#include <cmath>
#include <utility>

namespace sorvala {

namespace {

[[noreturn]] void RaiseMatrixError(const char* procedure, const char* description)
{
    // The source reads "MatrixLib - " followed by the procedure name, for example "MatrixLib -
    // InvertMatrix".
    throw MatrixError(QStringLiteral("MatrixLib - ") + QLatin1String(procedure), QLatin1String(description));
}

void CheckIndex(qint32 r, qint32 c, qint32 rows, qint32 cols)
{
    if (r < 1 || r > rows || c < 1 || c > cols)
        throw std::out_of_range("matrix element index out of range");
}

MatrixRec FillFromValues(qint32 rows, qint32 columns, const double* values, std::size_t count)
{
    MatrixRec m = CreateMatrix(rows, columns);
    if (count < 2)
        return m;
    std::size_t next = 0;
    for (qint32 r = 1; r <= rows; ++r) {
        for (qint32 c = 1; c <= columns; ++c) {
            // When the values run out, the rest of the matrix stays at the zeros CreateMatrix put
            // there.
            if (next >= count)
                return m;
            m(r, c) = values[next++];
        }
    }
    return m;
}

} // namespace

double& MatrixRec::operator()(qint32 r, qint32 c)
{
    CheckIndex(r, c, m_Rows, m_Cols);
    // Row-major offset. In a 3-column matrix, element (2, 3) is at (2 − 1) · 3 + (3 − 1) = 5.
    return m_Data[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(m_Cols) + static_cast<std::size_t>(c - 1)];
}

double MatrixRec::operator()(qint32 r, qint32 c) const
{
    CheckIndex(r, c, m_Rows, m_Cols);
    return m_Data[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(m_Cols) + static_cast<std::size_t>(c - 1)];
}

// what() joins the two parts as "source: description", so a handler that reads only what() still
// sees both.
MatrixError::MatrixError(const QString& source, const QString& description)
    : std::runtime_error((source + QStringLiteral(": ") + description).toStdString())
    , m_Source(source)
    , m_Description(description)
{
}

MatrixRec CreateMatrix(qint32 rows, qint32 columns)
{
    if (rows < 1 || columns < 1)
        RaiseMatrixError("CreateMatrix", "Cannot create matrix with dimention = 0!");
    MatrixRec m;
    m.m_Rows = rows;
    m.m_Cols = columns;
    // Every element starts at 0.0. The fill and the elimination code depend on this.
    m.m_Data.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
    return m;
}

MatrixRec CreateMatrixFromValues(qint32 rows, qint32 columns, std::initializer_list<double> values)
{
    return FillFromValues(rows, columns, values.begin(), values.size());
}

MatrixRec CreateMatrixFromValues(qint32 rows, qint32 columns, const std::vector<double>& values)
{
    return FillFromValues(rows, columns, values.data(), values.size());
}

MatrixRec TransposeMatrix(const MatrixRec& m)
{
    MatrixRec t = CreateMatrix(m.Cols(), m.Rows());
    for (qint32 r = 1; r <= m.Rows(); ++r)
        for (qint32 c = 1; c <= m.Cols(); ++c)
            t(c, r) = m(r, c);
    return t;
}

MatrixRec ScaleMatrix(const MatrixRec& m, double factor)
{
    MatrixRec s = m;
    for (qint32 r = 1; r <= s.Rows(); ++r)
        for (qint32 c = 1; c <= s.Cols(); ++c)
            s(r, c) = s(r, c) * factor;
    return s;
}

MatrixRec MultiplyMatrix(const MatrixRec& a, const MatrixRec& b)
{
    if (a.Cols() != b.Rows())
        RaiseMatrixError("MultiplyMatrix", "Matrices not compatable for multiplication!");
    MatrixRec p = CreateMatrix(a.Rows(), b.Cols());
    // Each product element is the sum over k of a(i, k) · b(k, j). A 2 × 3 matrix times a 3 × 2
    // matrix gives a 2 × 2 result.
    for (qint32 j = 1; j <= b.Cols(); ++j) {
        for (qint32 i = 1; i <= a.Rows(); ++i) {
            double sum = 0.0;
            for (qint32 k = 1; k <= a.Cols(); ++k)
                sum += b(k, j) * a(i, k);
            p(i, j) = sum;
        }
    }
    return p;
}

double Determinant(const MatrixRec& m)
{
    if (m.Rows() != m.Cols())
        RaiseMatrixError("Determinant", "Cannot calculate Determinant of non-square matrix!");
    if (m.Rows() < 1)
        RaiseMatrixError("Determinant", "Matrix too small to calculate Determinant! ");
    const qint32 n = m.Cols();
    // One and two rows are answered in closed form; larger matrices go through elimination.
    if (n == 1)
        return m(1, 1);
    if (n == 2)
        return m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2);

    // Elimination with partial pivoting: a zero (or small) pivot is replaced by the
    // largest element below it, so a non-singular matrix never comes out as 0.
    MatrixRec w = m;
    double det = 1.0;
    for (qint32 i = 1; i <= n; ++i) {
        qint32 pivotRow = i;
        double largest = std::fabs(w(i, i));
        for (qint32 k = i + 1; k <= n; ++k) {
            const double candidate = std::fabs(w(k, i));
            if (candidate > largest) {
                largest = candidate;
                pivotRow = k;
            }
        }
        // If the whole column from the diagonal down is zero, the matrix is singular and the
        // answer is exactly 0.
        if (largest == 0.0)
            return 0.0;
        if (pivotRow != i) {
            for (qint32 c = 1; c <= n; ++c)
                std::swap(w(i, c), w(pivotRow, c));
            // Each row swap flips the sign of the determinant.
            det = -det;
        }
        for (qint32 j = i + 1; j <= n; ++j) {
            const double f = w(j, i) / w(i, i);
            // Starting at column i is enough, because the columns to its left are already zero
            // below the diagonal.
            for (qint32 c = i; c <= n; ++c)
                w(j, c) = w(j, c) - f * w(i, c);
        }
        // The determinant is the product of the pivots. For rows (0 2 0), (1 0 0), (0 0 3): a swap
        // gives −1, then the pivots 1, 2 and 3 give −6.
        det = det * w(i, i);
    }
    return det;
}

MatrixRec InvertMatrix(const MatrixRec& m)
{
    if (m.Rows() != m.Cols())
        RaiseMatrixError("InvertMatrix", "Cannot invert a non-square matrix!");
    const double d = Determinant(m);
    // Only an exact zero is refused. A nearly singular matrix is still inverted.
    if (d == 0.0)
        RaiseMatrixError("InvertMatrix", "Cannot invert matrix with Determinant = 0!");
    const qint32 n = m.Rows();
    // Two values are passed because a list of fewer than two would leave the 1 × 1 matrix at zero;
    // the second value is ignored.
    if (n == 1)
        return CreateMatrixFromValues(1, 1, {1.0 / m(1, 1), 0.0});
    if (n == 2) {
        const MatrixRec adjugate = CreateMatrixFromValues(2, 2, {m(2, 2), -m(1, 2), -m(2, 1), m(1, 1)});
        return ScaleMatrix(adjugate, 1.0 / d);
    }
    MatrixRec cofactors = CreateMatrix(n, n);
    for (qint32 i = 1; i <= n; ++i)
        for (qint32 j = 1; j <= n; ++j)
            cofactors(i, j) = (((i + j) % 2 == 0) ? 1.0 : -1.0) * Determinant(MatrixMinor(m, i, j));
    // Element (i, j) is the signed minor determinant, positive where i + j is even. Transposing
    // the cofactors gives the adjugate, and dividing by the determinant gives the inverse. This
    // takes n² determinants of (n − 1)-square minors.
    return ScaleMatrix(TransposeMatrix(cofactors), 1.0 / d);
}

MatrixRec MatrixMinor(const MatrixRec& m, qint32 row, qint32 column)
{
    // For a 1 × 1 matrix this asks for 0 × 0, which CreateMatrix refuses with a MatrixError.
    MatrixRec minor = CreateMatrix(m.Rows() - 1, m.Cols() - 1);
    for (qint32 r = 1; r <= minor.Rows(); ++r) {
        // Rows from the removed one onward are read one further down. A row number below 1 or
        // above Rows() removes no earlier row, so the last row is the one left out; columns behave
        // the same way.
        const qint32 sourceRow = (row >= 1 && r >= row) ? r + 1 : r;
        for (qint32 c = 1; c <= minor.Cols(); ++c) {
            const qint32 sourceCol = (column >= 1 && c >= column) ? c + 1 : c;
            minor(r, c) = m(sourceRow, sourceCol);
        }
    }
    return minor;
}

} // namespace sorvala
