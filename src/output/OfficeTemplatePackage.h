#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace sorvala {

class OfficeWorkbook;

// A spreadsheet template (.xltx) or workbook (.xlsx) read as its package: the
// parts in their order, the sheets in tab order, and the date system. A new
// workbook made from it writes the cells filled through the workbook model
// into the template's own sheet parts and copies every other part unchanged,
// so the template's formulas, charts, names and styles stay the template's.
class OfficeTemplatePackage {
public:
    enum class SheetKind { Worksheet, ChartSheet, Other };
    struct Sheet {
        QString Name;
        SheetKind Kind = SheetKind::Other;
        QString PartName; // "xl/worksheets/sheet1.xml"
    };
    // Why a package was refused.
    enum class Refusal { None, Unreadable, Macros };

    // Reads the package at path: every part within the XML size cap, no
    // macros (a macro part or a macro-enabled content type), a workbook part
    // with its sheets. Null, with the reason, when refused.
    static std::shared_ptr<OfficeTemplatePackage> Open(const QString& path, Refusal& refusal, QString& error);

    const QList<Sheet>& Sheets() const { return m_Sheets; }
    // The template counts dates from 1904 (else from 1900).
    bool Date1904() const { return m_Date1904; }

    // The new workbook's package as bytes: the sheets' written cells with the
    // formats they need added to the styles, column widths, sheet protection;
    // the workbook part typed as a workbook, no calculation chain, a full
    // calculation on opening. False, with the reason, when the model holds
    // something a template's workbook cannot carry.
    bool Write(const OfficeWorkbook& workbook, QByteArray& bytes, QString& error) const;

private:
    OfficeTemplatePackage() = default;

    QStringList m_Order;                // part names in the package's order
    QMap<QString, QByteArray> m_Parts;  // name -> bytes
    QString m_WorkbookPart;             // "xl/workbook.xml"
    QList<Sheet> m_Sheets;
    bool m_Date1904 = false;
};

// The ECMA-376 password hash of sheet protection: SHA-512 over the salt and
// the password as UTF-16LE, then spinCount rounds over the hash and the round
// number (32-bit little-endian). Base64.
QString OfficeProtectionHash(const QString& password, const QByteArray& salt, qint32 spinCount);

// A sheet's width of n characters as the file stores it (the default font's
// digit 7 pixels wide, 5 pixels of padding): 2 → 2.7109375.
double OfficeFileColumnWidth(double characters);

} // namespace sorvala
