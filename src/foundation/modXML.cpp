/*
 * Writes values into pugixml trees in the program's fixed text forms and reads them back into
 * typed targets. Names and values cross to pugixml as UTF-8 bytes made per call. Numbers are
 * written with "." and read through readNumber, which the float, integer and boolean conversions
 * share; the finders look only at direct element children, and the header's templates chain
 * finder, text and conversion.
 */
#include "foundation/modXML.h"

#include "foundation/modGeneral.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace sorvala {

namespace {

// The array lives to the end of the calling full expression, so its constData() stays valid
// through a pugixml call on that line.
QByteArray utf8(const QString& s)
{
    return s.toUtf8();
}

// The standard text form: the digits and the switch to exponent form of "%G"
// with the precision of the type ("1E-05", "1.234568E+08"), as the program's
// files have always held. The decimal separator is always ".": a file reads the
// same on every computer, and readers take "," as well, so files written with a
// decimal comma still load. std::to_chars never looks at the C library's locale.
QString standardNumberText(double value, int precision)
{
    // Negative zero equals zero, so it too writes "0".
    if (value == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QLocale::c().toString(value);
    char buffer[64];
    // This pass only learns the decimal exponent after rounding: 123456789 at precision 7 gives
    // "1.234568e+08", exponent 8.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                precision - 1);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t ePos = text.find('e');
    int exponent = 0;
    // from_chars rejects a leading '+', so a plus sign is skipped; a '-' is read.
    std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // The %G rule: fixed form for exponents -4 to precision-1. 0.5 (exponent -1) turns fixed; 1e-5
    // (exponent -5) and 123456789 at precision 7 stay scientific.
    const bool fixed = exponent >= -4 && exponent < precision;
    if (fixed) {
        // Decimals chosen to keep precision significant digits: 0.5 at precision 15 gives
        // "0.500000000000000".
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               precision - 1 - exponent);
        text = std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
    }
    std::string mantissa(fixed ? text : text.substr(0, ePos));
    // Zeros are stripped only after a point: "0.500000000000000" becomes "0.5", while the float
    // 1000000 (exponent 6, no decimals) keeps "1000000".
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    QString out = QString::fromLatin1(mantissa.data(), static_cast<qsizetype>(mantissa.size()));
    if (!fixed) {
        // Signed exponent of at least two digits: "1E-05", but "1E-123".
        out += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
               + QString::number(std::abs(exponent)).rightJustified(2, u'0');
    }
    return out;
}

// Reads a number with "," or "." as its decimal separator; no grouping.
bool readNumber(const QString& value, double& result)
{
    QString text = value.trimmed();
    if (text.isEmpty())
        return false;
    // "0,5" and "0.5" both read 0.5; a text with both, such as "1,234.5", becomes "1.234.5" and
    // fails.
    text.replace(u',', u'.');
    bool ok = false;
    result = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(result);
}

template <class Int>
bool convertInteger(Int& target, const QString& value)
{
    double number = 0;
    if (!readNumber(value, number)) {
        target = 0;
        return false;
    }
    // A fractional value rounds half to even, as integer conversion always has.
    const double rounded = std::nearbyint(number);
    // Out of range gives false with the target unchanged, while a non-number zeroes it; for qint16
    // "40000" fails and "32767.4" gives 32767.
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min())
        || rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        return false;
    target = static_cast<Int>(rounded);
    return true;
}

} // namespace

QString XmlBoolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString XmlNumberText(float value)
{
    // Seven digits round off the tail that widening to double exposes, so 0.1f writes as "0.1".
    return standardNumberText(static_cast<double>(value), 7);
}

QString XmlNumberText(double value)
{
    return standardNumberText(value, 15);
}

QString XmlListItemName(const QString& prefix, qint64 index)
{
    return prefix + QStringLiteral("%1").arg(index, 6, 10, QLatin1Char('0'));
}

pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, const QString& value)
{
    pugi::xml_node element = parent.append_child(utf8(name).constData());
    // An empty value adds no text node; the element reads back as empty text.
    if (!value.isEmpty())
        element.text().set(utf8(value).constData());
    return element;
}

pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, const char* value)
{
    return XmlAddElement(parent, name, QString::fromUtf8(value));
}
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, bool value)
{
    return XmlAddElement(parent, name, XmlBoolText(value));
}
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, qint32 value)
{
    return XmlAddElement(parent, name, QString::number(value));
}
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, qint16 value)
{
    return XmlAddElement(parent, name, QString::number(value));
}
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, quint8 value)
{
    return XmlAddElement(parent, name, QString::number(value));
}
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, float value)
{
    return XmlAddElement(parent, name, XmlNumberText(value));
}
pugi::xml_node XmlAddElement(pugi::xml_node parent, const QString& name, double value)
{
    return XmlAddElement(parent, name, XmlNumberText(value));
}

pugi::xml_node XmlAddObjectElement(pugi::xml_node parent, const QString& name, const QString& tag)
{
    pugi::xml_node element = XmlAddElement(parent, name, QString());
    if (!tag.isEmpty())
        XmlAddAttribute(element, QStringLiteral("Type"), tag);
    return element;
}

pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, const QString& value)
{
    const QByteArray n = utf8(name);
    // Reusing the attribute means a second call changes its value rather than duplicating it.
    pugi::xml_attribute attribute = element.attribute(n.constData());
    if (!attribute)
        attribute = element.append_attribute(n.constData());
    attribute.set_value(utf8(value).constData());
    return attribute;
}

pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, const char* value)
{
    return XmlAddAttribute(element, name, QString::fromUtf8(value));
}
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, bool value)
{
    return XmlAddAttribute(element, name, XmlBoolText(value));
}
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, qint32 value)
{
    return XmlAddAttribute(element, name, QString::number(value));
}
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, qint16 value)
{
    return XmlAddAttribute(element, name, QString::number(value));
}
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, quint8 value)
{
    return XmlAddAttribute(element, name, QString::number(value));
}
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, float value)
{
    return XmlAddAttribute(element, name, XmlNumberText(value));
}
pugi::xml_attribute XmlAddAttribute(pugi::xml_node element, const QString& name, double value)
{
    return XmlAddAttribute(element, name, XmlNumberText(value));
}

bool ConvertTypedValue(float& target, const QString& value)
{
    double number = 0;
    if (!readNumber(value, number)) {
        target = 0;
        return false;
    }
    // A finite number beyond float's range keeps the target unchanged.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    target = static_cast<float>(number);
    return true;
}

bool ConvertTypedValue(qint32& target, const QString& value)
{
    return convertInteger(target, value);
}

bool ConvertTypedValue(qint16& target, const QString& value)
{
    return convertInteger(target, value);
}

bool ConvertTypedValue(bool& target, const QString& value)
{
    const QString t = value.trimmed();
    // Only these exact spellings are text true; "true" or "TRUE" fall to the numeric test and come
    // out false.
    if (t == QLatin1String("True") || t == QLatin1String("Wahr")) {
        target = true;
        return true;
    }
    double number = 0;
    // Any other text sets false yet returns true, so a boolean read through XmlGetChildValue fails
    // only when the child is absent.
    target = readNumber(t, number) && (number == -1.0 || number == 1.0);
    return true;
}

bool ConvertTypedValue(QString& target, const QString& value)
{
    target = value;
    return true;
}

bool ConvertTypedValue(quint8& target, const QString& value)
{
    // A byte target takes the ordinary numeric conversion.
    return convertInteger(target, value);
}

bool XmlFindChild(pugi::xml_node node, const QString& name, pugi::xml_node& child, bool create)
{
    const QByteArray n = utf8(name);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        // Exact, case-sensitive name match on element nodes; the first wins, and a miss without
        // create leaves child unchanged.
        if (c.type() == pugi::node_element && std::strcmp(c.name(), n.constData()) == 0) {
            child = c;
            return true;
        }
    }
    if (create) {
        child = XmlAddObjectElement(node, name, QString());
        return true;
    }
    return false;
}

bool XmlFindAttribute(pugi::xml_node node, const QString& name, pugi::xml_attribute& attribute)
{
    const pugi::xml_attribute a = node.attribute(utf8(name).constData());
    if (!a)
        return false;
    attribute = a;
    return true;
}

bool XmlFindTypedChild(pugi::xml_node node, const QString& name, const QString& tag, pugi::xml_node& child)
{
    const QByteArray n = utf8(name);
    const QByteArray t = utf8(tag);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || std::strcmp(c.name(), n.constData()) != 0)
            continue;
        const pugi::xml_attribute type = c.attribute("Type");
        // Same-named children without a Type attribute or with another tag are passed over, and a
        // miss resets child to the null node.
        if (type && std::strcmp(type.value(), t.constData()) == 0) {
            child = c;
            return true;
        }
    }
    child = pugi::xml_node();
    return false;
}

QString XmlNodeText(pugi::xml_node node)
{
    // The element's text is its character data, whether written as text or CDATA.
    QByteArray text;
    // Direct text and CDATA children join in order; text inside nested elements is left out.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
    return Utf8Text(text);
}

QString XmlAttributeText(pugi::xml_attribute attribute)
{
    return Utf8Text(attribute.value());
}

QString XmlGetChildValueVar(pugi::xml_node node, const QString& name)
{
    QString text;
    // A missing child leaves text empty, so absence and an empty element read alike.
    XmlGetChildValue(node, name, text);
    return text;
}

} // namespace sorvala
