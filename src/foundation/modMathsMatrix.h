#pragma once
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace sorvala {

// A dense matrix of Doubles, copied by value. Elements are addressed from 1:
// m(r, c) with r in 1..Rows() and c in 1..Cols().
class MatrixRec {
public:
    MatrixRec() = default;

    qint32 Rows() const { return m_Rows; }
    qint32 Cols() const { return m_Cols; }

    // Element (r, c), counted from 1. An index outside the matrix is a programming
    // error and throws std::out_of_range.
    double& operator()(qint32 r, qint32 c);
    double operator()(qint32 r, qint32 c) const;

private:
    friend MatrixRec CreateMatrix(qint32 rows, qint32 columns);
    qint32 m_Rows = 0;
    qint32 m_Cols = 0;
    std::vector<double> m_Data; // row by row
};

// The library's numbered error: number 1000, a source "MatrixLib - …" and a
// description. Its one caller, the trend-line fit, turns it into a failed fit.
class MatrixError : public std::runtime_error {
public:
    MatrixError(const QString& source, const QString& description);
    qint32 Number() const { return 1000; }
    const QString& Source() const { return m_Source; }
    const QString& Description() const { return m_Description; }

private:
    QString m_Source;
    QString m_Description;
};

// A zero matrix; raises MatrixError when either count is below 1.
MatrixRec CreateMatrix(qint32 rows, qint32 columns);
// A matrix filled row by row from the values; elements without a value stay 0 and
// surplus values are ignored. A list of fewer than two values leaves it all zero.
MatrixRec CreateMatrixFromValues(qint32 rows, qint32 columns, std::initializer_list<double> values);
MatrixRec CreateMatrixFromValues(qint32 rows, qint32 columns, const std::vector<double>& values);
MatrixRec TransposeMatrix(const MatrixRec& m);
MatrixRec ScaleMatrix(const MatrixRec& m, double factor);
// a × b; raises MatrixError when a's columns differ from b's rows.
MatrixRec MultiplyMatrix(const MatrixRec& a, const MatrixRec& b);
// Gaussian elimination with partial pivoting; raises MatrixError for a non-square
// or empty matrix.
double Determinant(const MatrixRec& m);
// The inverse by cofactors; raises MatrixError for a non-square matrix or a
// determinant of exactly 0.
MatrixRec InvertMatrix(const MatrixRec& m);
// m without one row and one column; raises MatrixError for a 1 × 1 matrix.
MatrixRec MatrixMinor(const MatrixRec& m, qint32 row, qint32 column);

} // namespace sorvala
