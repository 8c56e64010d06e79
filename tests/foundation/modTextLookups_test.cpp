/*
 * Checks the text-lookup functions against a JSON fixture of vocabulary tables: for each row it
 * builds the expected name, units or code and compares it with what the lookup returns. Fixture
 * cells describe a text as parts (looked-up ids with placeholder values, fixed texts) or as rule
 * objects. Eval and XByExpected turn these into strings through the same GetLangString the code
 * under test uses. Each table check runs once against the real English table and once against a
 * table where every id reads "#id#". The fixture class puts language 9 in place before each test,
 * and units-style and bulk-density sources are installed inside the checks and cleared in
 * TearDown.
 */
#include "foundation/ITextLookupGraph.h"
#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"
#include "foundation/modUnitsOptions.h"
#include "support/TestEnvironment.h"
#include "support/ScopedTextTables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Stands in for a graph: reports made-up user-variable names and units per code.
class FakeGraph : public ITextLookupGraph {
public:
    // Public so a test can set the graph's X-by and Y-by codes before passing it in; both start at
    // 64.
    qint32 x1By = 64;
    qint32 yBy = 64;
    qint32 X1By() const override { return x1By; }
    qint32 YBy() const override { return yBy; }
    // Appends to the caller's name and units rather than assigning, so they match NameFor and
    // UnitsFor only when the caller passes them empty; returns the two joined by a space.
    QString DSUserVariable_NameAndUnits(qint32 code, QString& name, QString& units) const override
    {
        name += QStringLiteral("UVName%1").arg(code);
        units += QStringLiteral("uv%1").arg(code);
        return name + QStringLiteral(" ") + units;
    }
    // Expected values are built from NameFor and UnitsFor, so these must produce the same strings
    // as DSUserVariable_NameAndUnits writes.
    static QString NameFor(qint32 code) { return QStringLiteral("UVName%1").arg(code); }
    static QString UnitsFor(qint32 code) { return QStringLiteral("uv%1").arg(code); }
};

// Indices handed to the page-object texts; shown from 1.
constexpr qint32 kSeriesIndex = 2;
// These are zero-based; IndexValue adds one, so kSeriesIndex 2 is expected to appear as "3",
// kPointIndex as "7" and kSubPointIndex as "11".
constexpr qint32 kPointIndex = 6;
constexpr qint32 kSubPointIndex = 10;

// Installed as the bulk-density units source in CheckAllTables, so any fixture cell holding an
// "option" rule is expected to read exactly this.
const QString kBulkUnits = QStringLiteral("g/cm\u00B3");

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in void functions; on
// failure it returns an empty object, and Rows then reports every table as empty.
QJsonObject LoadFixture()
{
    QFile file(test::TestDataDir() + QStringLiteral("/foundation/fixtures/vocabularies/vocabularies.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

// Anything other than "series" or "point" is treated as the sub-point index.
QString IndexValue(const QString& which)
{
    if (which == QLatin1String("series"))
        return QString::number(kSeriesIndex + 1);
    if (which == QLatin1String("point"))
        return QString::number(kPointIndex + 1);
    return QString::number(kSubPointIndex + 1);
}

// A text written as parts: looked-up ids (with placeholder values) and fixed texts.
QString Eval(const QJsonValue& value)
{
    // An object with an "option" key stands for the bulk-density units option, read at each call
    // from whatever source is installed.
    if (value.isObject() && value.toObject().contains(QStringLiteral("option")))
        return CurrentBulkDensityUnits();
    QString text;
    // Otherwise the value is an array of parts; a missing or null cell gives an empty array and so
    // an empty string.
    for (const QJsonValue& partValue : value.toArray()) {
        const QJsonObject part = partValue.toObject();
        if (part.contains(QStringLiteral("fixed"))) {
            text += part.value(QStringLiteral("fixed")).toString();
            continue;
        }
        // The default passed is empty, so an id with no text contributes nothing before its
        // placeholders are filled.
        QString looked = GetLangString(part.value(QStringLiteral("id")).toInt(), QString());
        const QJsonArray values = part.value(QStringLiteral("placeholders")).toArray();
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QJsonObject v = values.at(i).toObject();
            const QString filled = v.contains(QStringLiteral("fixed")) ? v.value(QStringLiteral("fixed")).toString()
                                                                      : IndexValue(v.value(QStringLiteral("index")).toString());
            // Placeholder i fills the marker "[i+1]", so the first value replaces "[1]";
            // QString::replace changes every occurrence of that marker.
            looked.replace(QStringLiteral("[%1]").arg(i + 1), filled);
        }
        text += looked;
    }
    return text;
}

// Every looked-up part names an id whose English text is the one the fixture gives.
void ExpectEnglishOfIds(const QJsonValue& value)
{
    // Parts without an id are fixed texts, and parts whose "en" is null carry no English to
    // compare, so both are skipped.
    for (const QJsonValue& partValue : value.toArray()) {
        const QJsonObject part = partValue.toObject();
        if (!part.contains(QStringLiteral("id")) || part.value(QStringLiteral("en")).isNull())
            continue;
        const qint32 id = part.value(QStringLiteral("id")).toInt();
        // Reads language 9 directly by id, so the check does not depend on gCurrentLanguageId.
        EXPECT_EQ(LookupLanguageText(id, 9), part.value(QStringLiteral("en")).toString()) << "text id " << id;
    }
    // Rule objects such as "caller_or" carry their own id and English text alongside the rule.
    if (value.isObject()) {
        const QJsonObject rule = value.toObject();
        if (rule.contains(QStringLiteral("en"))) {
            EXPECT_EQ(LookupLanguageText(rule.value(QStringLiteral("id")).toInt(), 9), rule.value(QStringLiteral("en")).toString());
        }
    }
}

// A title joined with units in style 3 ("t [u]"), as every "with units" row is checked.
QString InSquareBrackets(const QString& title, const QString& units)
{
    // For example "Mass" with "g" gives "Mass [g]"; empty units give the title alone, with no
    // brackets.
    return units.isEmpty() ? title : title + QStringLiteral(" [") + units + QStringLiteral("]");
}

QJsonArray Rows(const QJsonObject& fixture, const char* table)
{
    const QJsonArray rows = fixture.value(QLatin1String(table)).toArray();
    // An empty table fails here, so a renamed or missing table in the fixture cannot make its
    // section pass with no rows checked.
    EXPECT_FALSE(rows.isEmpty()) << table;
    return rows;
}

qint32 Code(const QJsonObject& row)
{
    return row.value(QStringLiteral("code")).toInt();
}

// The expected value of an X-by column, for one of three callers: no graph and no
// text, no graph and the text "Mass", or a graph and no text.
QString XByExpected(const QJsonValue& column, qint32 code, const QString& text, const ITextLookupGraph* graph, bool units)
{
    // An array cell is an ordinary parts text that does not depend on the caller.
    if (column.isArray())
        return Eval(column);
    const QJsonObject rule = column.toObject();
    const QString kind = rule.value(QStringLiteral("rule")).toString();
    // A "caller" rule expects the caller's text as given, even when it is empty.
    if (kind == QLatin1String("caller"))
        return text;
    if (kind == QLatin1String("caller_or"))
        return text.isEmpty() ? GetLangString(rule.value(QStringLiteral("id")).toInt(), QString()) : text;
    // the variable rule
    if (!graph)
        return GetLangString(2125, QString());
    return units ? FakeGraph::UnitsFor(code) : FakeGraph::NameFor(code);
}

void CheckAllTables(const QJsonObject& fixture, bool checkEnglish)
{
    // Units style 3 makes every "with units" form read "t [u]", which is what InSquareBrackets
    // builds.
    SetUnitsDisplayTypeSource([] { return 3; });
    SetBulkDensityUnitsSource([] { return kBulkUnits; });
    // Every section calls this on the cells it compares; in the id-marking run checkEnglish is
    // false and it does nothing.
    const auto english = [&](const QJsonValue& v) {
        if (checkEnglish)
            ExpectEnglishOfIds(v);
    };

    {
        SCOPED_TRACE("program and analysis types");
        // A QMap keeps rows in code order and lets a group's own row be found by code.
        QMap<qint32, QJsonObject> byCode;
        for (const QJsonValue& v : Rows(fixture, "ProgramTypes"))
            byCode.insert(Code(v.toObject()), v.toObject());
        for (const QJsonObject& row : byCode) {
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "id " << code);
            english(row.value(QStringLiteral("ProgramTypeName")));
            english(row.value(QStringLiteral("AnalysisTypeText")));
            english(row.value(QStringLiteral("AnalysisTypeFullName")));
            EXPECT_EQ(ProgramTypeName(code), Eval(row.value(QStringLiteral("ProgramTypeName"))));
            const QString variant = Eval(row.value(QStringLiteral("AnalysisTypeText")));
            EXPECT_EQ(AnalysisTypeText(code, false, QStringLiteral(" - "), QStringLiteral("!")), variant);
            EXPECT_EQ(AnalysisTypeFullName(code), Eval(row.value(QStringLiteral("AnalysisTypeFullName"))));
            EXPECT_EQ(AnalysisTypeIndex(code), row.value(QStringLiteral("AnalysisTypeIndex")).toInt());
            const qint32 group = row.value(QStringLiteral("AnalysisTypeGroup")).toInt();
            EXPECT_EQ(AnalysisTypeGroup(code), group);
            // The program name of the group: its own row, or the catch-all row (id 1).
            const QJsonObject groupRow = byCode.value(group, byCode.value(1));
            // With the group flag on, the result is the group's program name, the separator, the
            // variant and the suffix; with " - " and an empty suffix, code 17 reads "Dynamic -
            // Aeration" in the special texts.
            EXPECT_EQ(AnalysisTypeText(code, true, QStringLiteral(" - "), QStringLiteral("!")),
                      Eval(groupRow.value(QStringLiteral("ProgramTypeName"))) + QStringLiteral(" - ") + variant + QStringLiteral("!"));
        }
    }
    {
        SCOPED_TRACE("data-file variables");
        for (const QJsonValue& v : Rows(fixture, "FileVariables")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "id " << code);
            english(row.value(QStringLiteral("name")));
            const QString name = Eval(row.value(QStringLiteral("name")));
            const QString units = Eval(row.value(QStringLiteral("units")));
            EXPECT_EQ(FileVariableText(code, false), name);
            EXPECT_EQ(FileVariableUnits(code), units);
            EXPECT_EQ(FileVariableText(code, true), InSquareBrackets(name, units));
            // Code 1 is the only one expected to read blank in the OrBlank forms; every other code
            // matches FileVariableText.
            EXPECT_EQ(FileVariableTextOrBlank(code, true), code == 1 ? QString() : InSquareBrackets(name, units));
            EXPECT_EQ(FileVariableTextOrBlank(code, false), code == 1 ? QString() : name);
        }
    }
    {
        SCOPED_TRACE("data-set types");
        for (const QJsonValue& v : Rows(fixture, "DataSetTypes")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "type " << code);
            english(row.value(QStringLiteral("name")));
            EXPECT_EQ(DataSetTypeName(code), Eval(row.value(QStringLiteral("name"))));
            EXPECT_EQ(DataSetTypeCode(code), Eval(row.value(QStringLiteral("code_text"))));
            EXPECT_EQ(IsTestDataSetType(code), row.value(QStringLiteral("is_test")).toBool());
        }
    }
    {
        SCOPED_TRACE("directions");
        for (const QJsonValue& v : Rows(fixture, "Directions")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "code " << code);
            for (const char* column : {"CarriageDirectionName", "CarriageDirectionCode", "SpindleDirectionName", "SpindleDirectionCode"})
                english(row.value(QLatin1String(column)));
            EXPECT_EQ(CarriageDirectionName(code), Eval(row.value(QStringLiteral("CarriageDirectionName"))));
            EXPECT_EQ(CarriageDirectionCode(code), Eval(row.value(QStringLiteral("CarriageDirectionCode"))));
            EXPECT_EQ(SpindleDirectionName(code), Eval(row.value(QStringLiteral("SpindleDirectionName"))));
            EXPECT_EQ(SpindleDirectionCode(code), Eval(row.value(QStringLiteral("SpindleDirectionCode"))));
        }
    }
    {
        SCOPED_TRACE("test events");
        for (const QJsonValue& v : Rows(fixture, "TestEvents")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "event " << code);
            english(row.value(QStringLiteral("name")));
            EXPECT_EQ(TestEventName(code), Eval(row.value(QStringLiteral("name"))));
            EXPECT_EQ(TestEventSeverityTag(code), row.value(QStringLiteral("tag")).toString());
        }
    }
    {
        SCOPED_TRACE("point kinds and averaging methods");
        for (const QJsonValue& v : Rows(fixture, "DataPointKinds")) {
            const QJsonObject row = v.toObject();
            SCOPED_TRACE(testing::Message() << "point kind " << Code(row));
            english(row.value(QStringLiteral("name")));
            EXPECT_EQ(DataPointKindName(Code(row)), Eval(row.value(QStringLiteral("name"))));
        }
        for (const QJsonValue& v : Rows(fixture, "AveragingMethods")) {
            const QJsonObject row = v.toObject();
            SCOPED_TRACE(testing::Message() << "averaging method " << Code(row));
            english(row.value(QStringLiteral("name")));
            EXPECT_EQ(AveragingMethodName(Code(row)), Eval(row.value(QStringLiteral("name"))));
        }
    }
    {
        SCOPED_TRACE("data streams");
        // Position p of a row's mask string belongs to maskProgramTypes[p]; a '1' there means the
        // stream is shown for that program type.
        const qint32 maskProgramTypes[6] = {16, 32, 64, 128, 256, 512};
        for (const QJsonValue& v : Rows(fixture, "DataStreams")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "stream type " << code);
            english(row.value(QStringLiteral("name")));
            english(row.value(QStringLiteral("units")));
            const QString name = Eval(row.value(QStringLiteral("name")));
            const QString units = Eval(row.value(QStringLiteral("units")));
            EXPECT_EQ(DataStreamTypeName(code), name);
            EXPECT_EQ(DataStreamTypeUnits(code), units);
            EXPECT_EQ(DataStreamTypeNameWithUnits(code), InSquareBrackets(name, units));
            EXPECT_EQ(DataStreamTypeClass(code), row.value(QStringLiteral("class")).toInt());
            EXPECT_EQ(DataStreamFormatCode(code), row.value(QStringLiteral("exponent")).toInt());
            const QString mask = row.value(QStringLiteral("mask")).toString();
            // ASSERT stops this table's checks before mask.at(p) can read past a short string;
            // CheckAllTables then returns early and TearDown still clears the sources.
            ASSERT_EQ(mask.size(), 6);
            for (int p = 0; p < 6; ++p) {
                SCOPED_TRACE(testing::Message() << "program type " << maskProgramTypes[p]);
                EXPECT_EQ(DataStreamShownForAnalysisType(code, maskProgramTypes[p]), mask.at(p) == QLatin1Char('1'));
            }
            // Program type 0 reads the Dynamic position; variants and others show nothing.
            EXPECT_EQ(DataStreamShownForAnalysisType(code, 0), mask.at(0) == QLatin1Char('1'));
            // Codes outside the six mask program types and 0 are expected never to show any
            // stream.
            for (qint32 other : {17, 18, 33, 34, 35, 1, -1, 1024})
                EXPECT_FALSE(DataStreamShownForAnalysisType(code, other)) << "program type " << other;
        }
        for (const QJsonValue& v : Rows(fixture, "DataStreamClasses")) {
            const QJsonObject row = v.toObject();
            const qint32 streamClass = Code(row);
            SCOPED_TRACE(testing::Message() << "stream class " << streamClass);
            english(row.value(QStringLiteral("name")));
            EXPECT_EQ(DataStreamGroupName(streamClass), Eval(row.value(QStringLiteral("name"))));
            for (const QJsonValue& member : row.value(QStringLiteral("stream_types")).toArray())
                EXPECT_EQ(DataStreamTypeClass(member.toInt()), streamClass) << "stream type " << member.toInt();
            // A class flagged this way is also expected as the class of stream types that have no
            // row, tried here with 25, -1 and 1000.
            if (row.value(QStringLiteral("unknown_types_too")).toBool()) {
                for (qint32 unknown : {25, -1, 1000})
                    EXPECT_EQ(DataStreamTypeClass(unknown), streamClass);
            }
        }
    }
    {
        SCOPED_TRACE("series-by codes");
        const FakeGraph graph;
        for (const QJsonValue& v : Rows(fixture, "SeriesBy")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "series-by " << code);
            english(row.value(QStringLiteral("name")));
            const QString name = Eval(row.value(QStringLiteral("name")));
            const QString units = Eval(row.value(QStringLiteral("units")));
            EXPECT_EQ(SeriesByName(code, nullptr), name);
            // Passing a graph must not change a series-by name.
            EXPECT_EQ(SeriesByName(code, &graph), name);
            EXPECT_EQ(SeriesByUnits(code, nullptr), units);
            // A fixed form, not the user's units style (3 here).
            EXPECT_EQ(SeriesByNameWithUnits(code, nullptr),
                      units.isEmpty() ? name : name + QStringLiteral(" (") + units + QStringLiteral(")"));
        }
    }
    {
        SCOPED_TRACE("X-by codes");
        FakeGraph graph;
        for (const QJsonValue& v : Rows(fixture, "XBy")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "X-by " << code);
            english(row.value(QStringLiteral("name")));
            english(row.value(QStringLiteral("short")));
            english(row.value(QStringLiteral("units")));
            // The number format is looked up with no graph only.
            EXPECT_EQ(XByNumberFormat(code, nullptr), row.value(QStringLiteral("format")).toString());
            struct Caller {
                QString text;
                const ITextLookupGraph* graph;
            };
            // Each X-by column is checked for three callers: no text and no graph, the caller text
            // "Mass" with no graph, and a graph with no text.
            for (const Caller& caller : {Caller{QString(), nullptr}, Caller{QStringLiteral("Mass"), nullptr},
                                         Caller{QString(), &graph}}) {
                SCOPED_TRACE(testing::Message() << "text \"" << caller.text.toStdString() << "\" graph "
                                                << (caller.graph ? "yes" : "no"));
                const QString name = XByExpected(row.value(QStringLiteral("name")), code, caller.text, caller.graph, false);
                const QString shortName = XByExpected(row.value(QStringLiteral("short")), code, caller.text, caller.graph, false);
                const QString units = XByExpected(row.value(QStringLiteral("units")), code, caller.text, caller.graph, true);
                EXPECT_EQ(XByName(code, caller.text, caller.graph), name);
                EXPECT_EQ(XByShortName(code, caller.text, caller.graph), shortName);
                EXPECT_EQ(XByUnits(code, caller.text, caller.graph), units);
                // Both with-units forms follow the same "t [u]" rule as the other tables, built
                // from the caller-dependent name, short name and units.
                EXPECT_EQ(XByNameWithUnits(code, caller.text, caller.graph), InSquareBrackets(name, units));
                EXPECT_EQ(XByShortNameWithUnits(code, caller.text, caller.graph), InSquareBrackets(shortName, units));
            }
        }
    }
    {
        SCOPED_TRACE("Y-by codes");
        QMap<qint32, QString> shortByCode;
        for (const QJsonValue& v : Rows(fixture, "YBy")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "Y-by " << code);
            english(row.value(QStringLiteral("name")));
            english(row.value(QStringLiteral("short")));
            english(row.value(QStringLiteral("units")));
            const QString name = Eval(row.value(QStringLiteral("name")));
            const QString units = Eval(row.value(QStringLiteral("units")));
            EXPECT_EQ(YByName(code), name);
            EXPECT_EQ(YByUnits(code), units);
            EXPECT_EQ(YByFormatCode(code), row.value(QStringLiteral("exponent")).toInt());
            EXPECT_EQ(YByNameWithUnits(code), InSquareBrackets(name, units));
            const QString shortName = YByShortName(code);
            // An array cell gives the exact short name; any other cell only says the code has a
            // short name of its own, checked loosely below.
            if (row.value(QStringLiteral("short")).isArray()) {
                EXPECT_EQ(shortName, Eval(row.value(QStringLiteral("short"))));
            } else {
                // A short name of its own: not empty, not the unknown mark.
                EXPECT_FALSE(shortName.isEmpty());
                EXPECT_NE(shortName, QStringLiteral("[???]"));
            }
            EXPECT_EQ(YByShortNameWithUnits(code), InSquareBrackets(shortName, units));
            // Codes 2 to 51 except 26 are collected so that code 51's short name can be compared
            // against the others.
            if (code >= 2 && code <= 51 && code != 26) {
                shortByCode.insert(code, shortName);
            }
        }
        // The short name left free is one of its own, unlike any other listed code's.
        const QString freeShort = shortByCode.take(51);
        EXPECT_FALSE(shortByCode.values().contains(freeShort)) << freeShort.toStdString();
    }
    {
        SCOPED_TRACE("page-object types");
        for (const QJsonValue& v : Rows(fixture, "ObjectTypes")) {
            const QJsonObject row = v.toObject();
            const qint32 code = Code(row);
            SCOPED_TRACE(testing::Message() << "object type " << code);
            english(row.value(QStringLiteral("text")));
            // The lookup returns a QVariant; checking the type id makes sure it holds a string and
            // not a value that merely converts to one.
            const QVariant text = GraphObjectTypeText(code, kSeriesIndex, kPointIndex, kSubPointIndex);
            EXPECT_EQ(text.typeId(), QMetaType::QString);
            EXPECT_EQ(text.toString(), Eval(row.value(QStringLiteral("text"))));
        }
    }
    // Clearing here lets later code in the same test see no sources; TearDown clears them again
    // for runs that left early through an ASSERT.
    SetUnitsDisplayTypeSource({});
    SetBulkDensityUnitsSource({});
}

void CheckSummaryColumns(const QJsonObject& fixture)
{
    // Rows are keyed by code; QMap::value gives an empty object for a code with no row.
    QMap<qint32, QJsonObject> xBy;
    QMap<qint32, QJsonObject> yBy;
    for (const QJsonValue& v : Rows(fixture, "XBy"))
        xBy.insert(Code(v.toObject()), v.toObject());
    for (const QJsonValue& v : Rows(fixture, "YBy"))
        yBy.insert(Code(v.toObject()), v.toObject());
    const QString noText;

    for (const QJsonValue& v : Rows(fixture, "SummaryColumns")) {
        const QJsonObject row = v.toObject();
        const qint32 type = Code(row);
        SCOPED_TRACE(testing::Message() << "analysis type " << type);
        EXPECT_EQ(TableDataCount(type), row.value(QStringLiteral("count")).toInt());
        const bool hasMarker = !row.value(QStringLiteral("marker")).isNull();
        const qint32 marker = row.value(QStringLiteral("marker")).toInt();

        // Columns 0 and 1 are the only ones with definitions; 2 and -1 are checked as out of
        // range.
        for (qint32 column : {0, 1, 2, -1}) {
            SCOPED_TRACE(testing::Message() << "column " << column);
            // -99 marks an output the call left unwritten, so each expectation can tell written
            // from untouched.
            qint32 axis = -99, valueCode = -99, markerOut = -99;
            // The call is expected to succeed for every column, including those out of range.
            EXPECT_TRUE(TableDataDefinition(type, column, axis, valueCode, markerOut));
            EXPECT_EQ(markerOut, hasMarker ? marker : -99);
            // Axis and value code are written only when the row has a marker and the column is 0
            // or 1; column 0 gets axis 1, column 1 gets axis 0, and both get value code 64.
            const bool defined = hasMarker && (column == 0 || column == 1);
            EXPECT_EQ(axis, defined ? (column == 0 ? 1 : 0) : -99);
            EXPECT_EQ(valueCode, defined ? 64 : -99);

            // Titles without a graph.
            QString name = QStringLiteral("n"), shortName = QStringLiteral("s"), units = QStringLiteral("u");
            EXPECT_TRUE(TableDataTitles(type, column, name, shortName, units, nullptr));
            if (defined && column == 0) {
                // Column 0 is titled with the text of id 2611 in square brackets and the short
                // name "X"; column 1 uses id 2612 and "Y".
                EXPECT_EQ(name, QStringLiteral("[") + GetLangString(2611, QString()) + QStringLiteral("]"));
                EXPECT_EQ(shortName, QStringLiteral("X"));
            } else if (defined) {
                EXPECT_EQ(name, QStringLiteral("[") + GetLangString(2612, QString()) + QStringLiteral("]"));
                EXPECT_EQ(shortName, QStringLiteral("Y"));
            } else {
                // From the zero-initialised definition: the Y titles of Y-by code 0.
                EXPECT_EQ(name, Eval(yBy.value(0).value(QStringLiteral("name"))));
                EXPECT_EQ(shortName, Eval(yBy.value(0).value(QStringLiteral("short"))));
            }
            EXPECT_EQ(units, QString());

            // Titles with a graph: its X-by and Y-by codes, looked up without a graph.
            for (auto [xCode, yCode] : {std::pair{4, 2}, std::pair{12, 28}, std::pair{512, 64}, std::pair{300, 41}}) {
                SCOPED_TRACE(testing::Message() << "graph X-by " << xCode << " Y-by " << yCode);
                // A fresh graph per pair, so only x1By and yBy differ between rounds.
                FakeGraph graph;
                graph.x1By = xCode;
                graph.yBy = yCode;
                EXPECT_TRUE(TableDataTitles(type, column, name, shortName, units, &graph));
                if (defined && column == 0) {
                    const QJsonObject x = xBy.value(xCode);
                    EXPECT_EQ(name, XByExpected(x.value(QStringLiteral("name")), xCode, noText, nullptr, false));
                    EXPECT_EQ(shortName, XByExpected(x.value(QStringLiteral("short")), xCode, noText, nullptr, false));
                    EXPECT_EQ(units, XByExpected(x.value(QStringLiteral("units")), xCode, noText, nullptr, true));
                } else {
                    // Columns without a definition ignore the graph and expect the titles of Y-by
                    // code 0.
                    const QJsonObject y = yBy.value(defined ? yCode : 0);
                    EXPECT_EQ(name, Eval(y.value(QStringLiteral("name"))));
                    EXPECT_EQ(shortName, Eval(y.value(QStringLiteral("short"))));
                    EXPECT_EQ(units, Eval(y.value(QStringLiteral("units"))));
                }
            }
        }
    }
}

// Replaces the English table with one in which every id reads "#id#", so a row
// that takes the right English text from the wrong id (or a fixed text in place
// of a looked-up one) shows.
void LoadIdMarkingTable(QTemporaryDir& dir)
{
    // Loads the built-in strings first so the loop can tell which ids have English text.
    InitLanguageStrings();
    QByteArray table;
    // Only ids 1 to 9999 that have English text get a line; every other id stays absent from the
    // marking table.
    for (qint32 id = 1; id < 10000; ++id) {
        if (!LookupLanguageText(id, 9).isEmpty())
            table += QByteArray::number(id) + '\t' + '#' + QByteArray::number(id) + "#\n";
    }
    // The file is named after language 9 so it takes the place of the English table when the
    // folder is loaded.
    QFile file(dir.filePath(QStringLiteral("9.tsv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table);
    file.close();
    ASSERT_TRUE(LoadLanguageTablesFromFolder(dir.path()));
    gCurrentLanguageId = 9;
    // Confirms the marking table is now the one GetLangString reads before any table is checked.
    ASSERT_EQ(GetLangString(2160, QString()), QStringLiteral("#2160#"));
}

class TextLookups : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp runs and destroyed after TearDown.
    test::ScopedTextTables m_TextTables;
    void SetUp() override
    {
        // Each test loads the language strings and makes language 9 current before it runs, so
        // GetLangString in Eval reads the same table as the code under test.
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    void TearDown() override
    {
        // Clears both sources even when a test stopped at an ASSERT before clearing them itself.
        SetUnitsDisplayTypeSource({});
        SetBulkDensityUnitsSource({});
    }
};

} // namespace

TEST_F(TextLookups, EveryTableRowWithTheEnglishTable)
{
    CheckAllTables(LoadFixture(), true);
}

TEST_F(TextLookups, EveryTableRowTakesItsTextFromItsOwnId)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LoadIdMarkingTable(dir);
    // English checks are off because every id now reads "#id#"; Eval still builds its expected
    // text from the same table, so a row that looks up the wrong id or uses a fixed text produces
    // a different marker and fails.
    CheckAllTables(LoadFixture(), false);
}

TEST_F(TextLookups, SummaryTableColumns)
{
    CheckSummaryColumns(LoadFixture());
}

TEST_F(TextLookups, SummaryTableColumnsTakeTheirTextsFromTheirIds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LoadIdMarkingTable(dir);
    // The expected titles are built from the same lookups, so a column that takes its title from
    // the wrong id shows a mismatched "#id#" marker.
    CheckSummaryColumns(LoadFixture());
}

TEST_F(TextLookups, SpecialTextsInEnglish)
{
    struct Case {
        QString actual;
        const char* expected;
    };
    // Each actual value is computed when the array is built; the loop below only compares.
    const Case cases[] = {
        {ProgramTypeName(0), "Unknown"},
        {ProgramTypeName(17), "[Unknown]"},
        {AnalysisTypeFullName(35), "[Unknown]"},
        {DataPointKindName(9), "[Unknown]"},
        {DataSetTypeName(15), "[Unknown]"},
        {DataSetTypeName(20), "Pre-Shear (WF)"},
        {DataSetTypeName(21), "Pre-Shear Zero (WF)"},
        {DataSetTypeName(22), "Shear Test (WF)"},
        {DataStreamTypeName(0), "Test Time"},
        {DataStreamTypeUnits(2), "\u00BA"},
        {DataStreamTypeName(-1), "Unknown"},
        {DataStreamTypeUnits(25), "Unknown"},
        {DataStreamGroupName(DataStreamTypeClass(25)), "VelmoraTech"},
        {SeriesByName(14), "[UNKNOWN]"},
        {SeriesByNameWithUnits(5), "Tip Speed (m/s)"},
        {SeriesByUnits(6), "\u00BA"},
        {XByUnits(5, QString(), nullptr), "\u00BA"},
        {XByName(39, QString(), nullptr), "Applied Force (Kinematic) Peaks"},
        {XByName(40, QString(), nullptr), "Applied Normal Stress (Kinematic) Peaks"},
        {XByName(7, QString(), nullptr), "UNKNOWN"},
        {XByShortName(128, QString(), nullptr), "DFV"},
        {XByShortName(128, QStringLiteral("Mass"), nullptr), "Mass"},
        {YByName(24), "Final Bulk Density"},
        {YByName(41), "Shear Stress (Kinematic) Peaks"},
        {YByName(42), "Shear Torque (Kinematic) Peaks"},
        {YByName(26), "UNKNOWN"},
        {YByShortName(60), "[???]"},
        {YByUnits(28), "cm\u00B2"},
        {AnalysisTypeText(17, true, QStringLiteral(" - "), QString()), "Dynamic - Aeration"},
        {AnalysisTypeText(32, true, QStringLiteral(" - "), QString()), "Shear - Standard"},
        {AnalysisTypeText(33, true, QStringLiteral(" - "), QString()), "Shear - Shear Cell"},
        {GraphObjectTypeText(2050, 0, 4, 99).toString(), "Series: Number 1 -  Point 5"},
        {GraphObjectTypeText(2051, 1, 2, 3).toString(), "Series: Number 2 -  Point 3 - Sub-Point 4"},
        {GraphObjectTypeText(1030, 7, 7, 7).toString(), "Graph Y1 Title"},
        {GraphObjectTypeText(1027, 7, 7, 7).toString(), "Graph X1 Tick"},
        {GraphObjectTypeText(2053, 5, 5, 5).toString(), "Series: Fitted Line"},
        {GraphObjectTypeText(4101, 0, 0, 0).toString(), "Unknown"},
        {YesNoText(true), "Yes"},
        {YesNoText(false), "No"},
    };
    // Tracing by the expected text names the failing case, since the array has no other label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
    // Indices at the ends of their range neither wrap nor crash.
    EXPECT_EQ(GraphObjectTypeText(2049, 2147483647, -1, 0).toString(),
              QStringLiteral("Series: Number 2147483648 -  Line Segment 0"));
    // Both expected values equal the code with its low four bits cleared: -1 gives -16 and 35
    // gives 32.
    EXPECT_EQ(AnalysisTypeGroup(-1), -16);
    EXPECT_EQ(AnalysisTypeGroup(35), 32);
}

TEST_F(TextLookups, BulkDensityUnitsAreReadAtEveryCall)
{
    QString option = QStringLiteral("g/ml");
    // The lambda captures option by reference, so each lookup after option changes shows the new
    // value only if the source is called again.
    SetBulkDensityUnitsSource([&option] { return option; });
    // Style 2 gives the "t (u)" form checked below.
    SetUnitsDisplayTypeSource([] { return 2; });
    EXPECT_EQ(FileVariableText(31, true), QStringLiteral("Bulk Density (g/ml)"));
    option = QStringLiteral("g/cc");
    EXPECT_EQ(FileVariableUnits(31), QStringLiteral("g/cc"));
    EXPECT_EQ(DataStreamTypeNameWithUnits(23), QStringLiteral("Bulk Density (g/cc)"));
    option = kBulkUnits;
    EXPECT_EQ(DataStreamTypeUnits(23), kBulkUnits);
    // Y-by 15 keeps its own fixed units.
    EXPECT_EQ(YByUnits(15), QStringLiteral("g/ml"));
    // With nothing installed the defaults apply.
    SetBulkDensityUnitsSource({});
    SetUnitsDisplayTypeSource({});
    // With no sources installed, the default units are "g/ml" and the default form is "t, u".
    EXPECT_EQ(FileVariableText(31, true), QStringLiteral("Bulk Density, g/ml"));
}

TEST_F(TextLookups, FormatDurationDHMS)
{
    // Each case goes through days, hours, minutes and seconds; 2147483647 is 24855 days
    // (2147472000 s) with 11647 s left, which gives 3 h, 14 m and 7 s.
    const std::pair<qint32, const char*> cases[] = {
        {0, "0s"},
        {45, "45s"},
        {59, "59s"},
        {60, "1m 0s"},
        {125, "2m 5s"},
        {3599, "59m 59s"},
        {3600, "1h 0m 0s"},
        {3661, "1h 1m 1s"},
        {86399, "23h 59m 59s"},
        {86400, "1d 0h 0m 0s"},
        {90061, "1d 1h 1m 1s"},
        {2147483647, "24855d 3h 14m 7s"},
        {-30, "-30s"},
        {-90, "-30s"},
    };
    // Tracing by the input seconds identifies the failing case.
    for (auto [seconds, expected] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(FormatDurationDHMS(seconds), QString::fromUtf8(expected));
    }
}

TEST_F(TextLookups, FormatDateTimeTextFollowsTheLocale)
{
    // A fixed UTC time, so the expected texts do not depend on when or where the test runs.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 0), Qt::UTC);
    // Saves the default locale before switching to German; EXPECT failures do not leave the test
    // early, so the restore at the end always runs.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Styles 0 to 3 add the time, the weekday or both to the short date; any other style, such as
    // 4 or -1, gives an empty string.
    const std::pair<qint32, const char*> cases[] = {
        {0, "05.03.24"},
        {1, "05.03.24 14:07"},
        {2, "Di.,  05.03.24"},
        {3, "Di., 05.03.24 14:07"},
        {4, ""},
        {-1, ""},
    };
    for (auto [style, expected] : cases) {
        SCOPED_TRACE(style);
        EXPECT_EQ(FormatDateTimeText(when, style), QString::fromUtf8(expected));
    }
    // Restores the saved default so later tests do not run under the German locale.
    QLocale::setDefault(previous);
}
