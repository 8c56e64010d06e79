// Data points: what each kind answers, and the session element of a point.
#include "ModelTestSupport.h"

#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modXML.h"
#include "support/ScopedLocale.h"

#include <QSet>

using namespace sorvala;
using test::EnglishTexts;

namespace {

// The attribute names of an element in document order.
QStringList AttributeNames(pugi::xml_node element)
{
    QStringList names;
    // Walks pugixml's attribute list from first to last, so the comparison below checks the order
    // in which XML_Save writes attributes as well as their names.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        names.append(QString::fromUtf8(a.name()));
    return names;
}

// Gives the tests below the session helpers they use: Write, Import, App and the directory dir.
class DataPointSessionTest : public test::SessionTest {};

} // namespace

TEST(clsDataPoint, AnswersOfAUserValue)
{
    test::ScopedLocale c(QLocale::c()); // the description is written with "."
    EnglishTexts english;
    // A fresh point is a data-set point with index 0 and no UID read from XML. It already holds a
    // nonzero UID, and FromObjectId maps that UID back to this very object.
    clsDataPoint point;
    EXPECT_EQ(point.DataPointValueType(), clsDataPoint::KindDataSet);
    EXPECT_EQ(point.Index(), 0);
    EXPECT_EQ(point.UIDXML(), 0);
    EXPECT_NE(point.UID(), 0);
    EXPECT_EQ(clsDataPoint::FromObjectId(point.UID()), &point);

    // SetZZValues turns the point into a user value holding x 12.5, y 2.5 and a label. The label
    // keeps its blanks here, and SeriesID trims them, so "  Batch 7 " answers "Batch 7".
    point.SetZZValues(12.5F, 2.5F, QStringLiteral("  Batch 7 "));
    EXPECT_EQ(point.DataPointValueType(), clsDataPoint::KindUserValue);
    // A user value answers "(ZZ)" for every title and unit. SeriesID ignores code 9 and gives the
    // label.
    EXPECT_EQ(point.XTitle(2, QString(), nullptr), QStringLiteral("(ZZ)"));
    EXPECT_EQ(point.XUnits(2, QString(), nullptr), QStringLiteral("(ZZ)"));
    EXPECT_EQ(point.YTitle(2, nullptr), QStringLiteral("(ZZ)"));
    EXPECT_EQ(point.YUnits(2, nullptr), QStringLiteral("(ZZ)"));
    EXPECT_EQ(point.SeriesID(9, QString()), QStringLiteral("Batch 7"));
    EXPECT_FALSE(point.AutoImport());
    EXPECT_EQ(point.DataFile(), nullptr);
    // lo and hi start at -1 so any write by the call could be seen. YValue answers the stored y
    // 2.5 and X1Value the stored x 12.5, whatever the code.
    float lo = -1.0F, hi = -1.0F;
    EXPECT_EQ(point.YValue(2, lo, hi, {}, 0), 2.5F);
    EXPECT_EQ(point.X1Value(2, QString(), nullptr, 0), 12.5F);
    EXPECT_EQ(point.DataPointValueTypeText(), QStringLiteral("User Value"));
    // All three description forms give the same text: a tab after "Values:", x as 12.5 and y as
    // 2.50, which needs the C locale set above.
    const QString description = QStringLiteral("Values:\t12.5,   2.50");
    EXPECT_EQ(point.Description_ToolTip(), description);
    EXPECT_EQ(point.Description_List(), description);
    EXPECT_EQ(point.Description_OneLiner(), description);
}

TEST(clsDataPoint, KindTextsAndEquationAnswers)
{
    EnglishTexts english;
    // A single-value equation named Slope with units mJ/g and value 2.25. The point answers from
    // it only after its kind is set to KindEquation.
    auto eqn = std::make_shared<clsEqn>();
    eqn->SetSingleVal(2.25F, QStringLiteral("Slope"), QStringLiteral("mJ/g"), QStringLiteral("0.00"), nullptr);
    clsDataPoint point;
    point.Equation(eqn);
    point.DataPointValueType(clsDataPoint::KindEquation);
    // The kind text carries the equation's name in brackets, and an equation point counts as
    // auto-imported.
    EXPECT_EQ(point.DataPointValueTypeText(), QStringLiteral("Equation (Slope)"));
    EXPECT_TRUE(point.AutoImport());
    EXPECT_EQ(point.YTitle(2, nullptr), QStringLiteral("Slope"));
    EXPECT_EQ(point.XUnits(2, QString(), nullptr), QStringLiteral("mJ/g"));
    float lo = -1.0F, hi = -1.0F;
    EXPECT_EQ(point.YValue(2, lo, hi, {}, 0), 2.25F);
    // Code 32 answers the equation's name both as X2 label and as series id, and SeriesID ignores
    // the text passed with it.
    EXPECT_EQ(point.X2Label(32, QString(), 0), QStringLiteral("Slope"));
    EXPECT_EQ(point.SeriesID(32, QStringLiteral("ignored")), QStringLiteral("Slope"));
    EXPECT_EQ(point.Description_ToolTip(), QStringLiteral("Equation: Slope"));

    // A per-series equation answers for the series whose ids the caller passes.
    eqn->Grouped(true);
    // AddSeriesEqn files value 7.5 for series id 41 and hands back the new series equation in
    // seriesEqn.
    std::shared_ptr<clsEqn> seriesEqn;
    eqn->AddSeriesEqn(7.5F, false, QString(), 41, seriesEqn);
    eqn->Grouped(true);
    // YValue answers the per-series value when the passed ids include 41; with only 40 it answers
    // 0.
    EXPECT_EQ(point.YValue(2, lo, hi, {40, 41}, 0), 7.5F);
    EXPECT_EQ(point.YValue(2, lo, hi, {40}, 0), 0.0F);

    // Kinds 0 and 2 have texts. Any other value, negative ones included, answers "[UNKNOWN: n]"
    // with the number written out.
    struct Case { qint32 kind; const char* text; };
    const Case kinds[] = {{0, "Data Set Value"}, {2, "User Value"}, {5, "[UNKNOWN: 5]"}, {-1, "[UNKNOWN: -1]"}};
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.kind);
        clsDataPoint p;
        p.DataPointValueType(c.kind);
        EXPECT_EQ(p.DataPointValueTypeText(), QString::fromUtf8(c.text));
    }
    // An unknown kind answers nothing.
    clsDataPoint other;
    other.Equation(eqn);
    // Kind 5 with an equation attached still answers nothing: an empty title, value 0, no file and
    // no auto-import. The answers go by the kind, not by what is attached.
    other.DataPointValueType(5);
    EXPECT_EQ(other.YTitle(2, nullptr), QString());
    EXPECT_EQ(other.YValue(2, lo, hi, {41}, 0), 0.0F);
    EXPECT_EQ(other.DataFile(), nullptr);
    EXPECT_FALSE(other.AutoImport());
}

TEST(clsDataPoint, UserValueXLabelInTheUsersLocale)
{
    // Each locale of test::kLocales runs under its own ScopedLocale. X2Label for code 2 gives the
    // stored x 0.5 with that locale's decimal separator.
    for (const auto& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        clsDataPoint point;
        point.SetZZValues(0.5F, 1.0F, QStringLiteral("a"));
        EXPECT_EQ(point.X2Label(2, QString(), 0), test::InLocale("0.5", run.point));
    }
}

TEST(clsDataPoint, SeriesIDMultipleSkipsEmptyBeginnings)
{
    // A user value answers its label for every code; equations answer by code.
    auto eqn = std::make_shared<clsEqn>();
    eqn->EquName_Original(QStringLiteral("B"));
    clsDataPoint point;
    point.Equation(eqn);
    point.DataPointValueType(clsDataPoint::KindEquation);
    // Code 32 gives the name; code 3 gives "0"; code 999 "(Blank)".
    clsStringList codes;
    qint32 position = 0;
    // AddStr takes position by reference. The last argument of each entry is the code whose id
    // SeriesIDMultiple asks for, in list order; the answers are joined with the separator.
    codes.AddStr(QStringLiteral("a"), false, position, false, 32);
    codes.AddStr(QStringLiteral("b"), false, position, false, 3);
    EXPECT_EQ(point.SeriesIDMultiple(codes, QStringLiteral("/")), QStringLiteral("B/0"));

    // Empty identity texts: only a user value with an empty label gives them.
    clsDataPoint blank;
    // Two empty identity texts give an empty result, not a lone "/", so empty parts are not
    // joined.
    blank.SetZZValues(0.0F, 0.0F, QString());
    EXPECT_EQ(blank.SeriesIDMultiple(codes, QStringLiteral("/")), QString());
}

TEST_F(DataPointSessionTest, SavedAttributesOfReferencesAndFullPoints)
{
    // Imports one steps file under file id 4. Counting from 0, the master list then holds the
    // three steps at 0 to 2 and BFE at 3.
    const QString path = Write(QStringLiteral("a.tzb"), test::StepsFile(3));
    Import({path}, {4});
    const auto master = App().DataPointList();
    ASSERT_EQ(master->count(), 5); // three steps, the stored BFE, the initial mass
    const auto stepPoint = master->Item(2);
    const auto eqnPoint = master->Item(3);
    // Index 2 set here is what the step writes as Idx. The equation point writes 0, and a bare
    // user value writes -1.
    stepPoint->Index(2);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    pugi::xml_node e;
    struct Case { const char* label; std::shared_ptr<clsDataPoint> point; bool full; QStringList names; QStringList values; };
    auto user = std::make_shared<clsDataPoint>();
    user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
    // A reference save writes DFp with DSp or DEp, and a full save writes DF with DS or DE. A step
    // is written by its 0-based step number and an equation by its name. A user value writes DFp
    // -1 and no step or equation.
    const Case cases[] = {
        {"step, reference", stepPoint, false, {"Type", "Idx", "UID", "DFp", "DSp"},
         {"DataPoint", "2", QString::number(stepPoint->UID()), "4", "2"}},
        {"step, full", stepPoint, true, {"Type", "Idx", "UID", "DF", "DS"},
         {"DataPoint", "2", QString::number(stepPoint->UID()), "4", "2"}},
        {"equation, full", eqnPoint, true, {"Type", "Idx", "UID", "DF", "DE"},
         {"DataPoint", "0", QString::number(eqnPoint->UID()), "4", "BFE"}},
        {"equation, reference", eqnPoint, false, {"Type", "Idx", "UID", "DFp", "DEp"},
         {"DataPoint", "0", QString::number(eqnPoint->UID()), "4", "BFE"}},
        {"user value, reference", user, false, {"Type", "Idx", "UID", "DFp"},
         {"DataPoint", "-1", QString::number(user->UID()), "-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // XML_Save appends an element of the given name to root and passes it back in e, so each
        // case inspects the element it just wrote.
        EXPECT_TRUE(c.point->XML_Save(root, QStringLiteral("DP_000000"), c.full, e));
        EXPECT_EQ(QString::fromUtf8(e.name()), QStringLiteral("DP_000000"));
        EXPECT_EQ(AttributeNames(e), c.names);
        QStringList values;
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            values.append(QString::fromUtf8(a.value()));
        EXPECT_EQ(values, c.values);
    }
    // The whole document, with all five elements, must pass xmllint through a file in the
    // fixture's directory.
    EXPECT_TRUE(test::PassesXmllint(doc, dir.filePath(QStringLiteral("points.xml"))));
}

TEST_F(DataPointSessionTest, FullLoadBindsStepsAndEquationsAndReportsDamage)
{
    const QString path = Write(QStringLiteral("a.tzb"), test::StepsFile(3));
    // The file is imported under id 7, the number the DF attributes below refer to.
    const auto files = Import({path}, {7});
    ASSERT_EQ(files.Count(), 1);
    const auto file = files.Item(1);
    const auto firstStep = file->DSList().Item(1);
    const auto bfe = file->EquationList().first();

    struct Case {
        const char* xml;
        bool ok;
        qint32 kind;         // when ok
        qint32 step;         // 0-based step bound, -1: none
        bool equation;       // bound to the stored equation
        const char* error;   // the error text appended
        qint32 uidxml;
    };
    // DS wins over DE when both are given, and DE alone binds the stored BFE as kind 1. A missing
    // UID leaves UIDXML 0. Idx is checked before UID is read, but UID is read before DF and DS are
    // checked, so later failures keep it. An unknown file id 8 fails with no text. DS must be a
    // number from 0 to 2 for three steps.
    const Case cases[] = {
        {R"(<P Type="DataPoint" Idx="3" UID="77" DF="7" DS="0"/>)", true, 0, 0, false, "", 77},
        {R"(<P Type="DataPoint" Idx="3" UID="78" DF="7" DS="2" DE="BFE"/>)", true, 0, 2, false, "", 78},
        {R"(<P Type="DataPoint" Idx="3" UID="79" DF="7" DE="BFE"/>)", true, 1, -1, true, "", 79},
        {R"(<P Type="DataPoint" Idx="3" DF="7" DS="1"/>)", true, 0, 1, false, "", 0},
        {R"(<P Type="DataPoint" UID="80" DF="7" DS="0"/>)", false, 0, -1, false,
         "clsDataPoint.XML_Load: 'Idx' Attribute of the Point Node was not found\r\n", 0},
        {R"(<P Type="DataPoint" Idx="3" UID="81" DS="0"/>)", false, 0, -1, false,
         "clsDataPoint.XML_Load: 'DF' Attribute of the Point Node was not found\r\n", 81},
        {R"(<P Type="DataPoint" Idx="3" UID="82" DF="8" DS="0"/>)", false, 0, -1, false, "", 82},
        {R"(<P Type="DataPoint" Idx="3" UID="83" DF="7"/>)", false, 0, -1, false,
         "clsDataPoint.XML_Load: Unable to find Node Attribute 'DS' or 'DE'\r\n", 83},
        {R"(<P Type="DataPoint" Idx="3" UID="84" DF="7" DS="3"/>)", false, 0, -1, false,
         "clsDataPoint.XML_Load: 'DS' Attribute of the Point Node is out of range\r\n", 84},
        {R"(<P Type="DataPoint" Idx="3" UID="85" DF="7" DS="-1"/>)", false, 0, -1, false,
         "clsDataPoint.XML_Load: 'DS' Attribute of the Point Node is out of range\r\n", 85},
        {R"(<P Type="DataPoint" Idx="3" UID="86" DF="7" DS="x"/>)", false, 0, -1, false,
         "clsDataPoint.XML_Load: 'DS' Attribute of the Point Node is out of range\r\n", 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        clsDataPoint point;
        // The error text starts non-empty, so the checks prove that XML_Load appends each message,
        // ending in CR LF, and leaves earlier text alone.
        QString error = QStringLiteral("before\r\n");
        EXPECT_EQ(point.XML_Load(doc.first_child(), QStringLiteral("DP_000000"), true, error), c.ok);
        EXPECT_EQ(error, QStringLiteral("before\r\n") + QString::fromUtf8(c.error));
        EXPECT_EQ(point.UIDXML(), c.uidxml);
        EXPECT_EQ(point.Index(), 0); // the saved Idx is not kept
        if (!c.ok)
            continue;
        EXPECT_EQ(point.DataPointValueType(), c.kind);
        // A DS value n binds item n + 1 of DSList, whose items count from 1.
        EXPECT_EQ(point.DataSet(), c.step < 0 ? nullptr : file->DSList().Item(c.step + 1));
        EXPECT_EQ(point.Equation(), c.equation ? bfe : nullptr);
        EXPECT_EQ(point.DataFile(), file.get());
    }
    EXPECT_EQ(file->EquationList().size(), 2); // BFE was found, not made again (and the initial mass)

    // A reference reads only "Idx".
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<P Type="DataPoint" Idx="0" UID="5" DFp="7" DSp="0"/>)"));
    clsDataPoint reference;
    QString error;
    // With the full flag false the point reads only Idx, so UID and DSp are ignored: no UIDXML, no
    // step and no error.
    EXPECT_TRUE(reference.XML_Load(doc.first_child(), QStringLiteral("DP_000000"), false, error));
    EXPECT_EQ(reference.UIDXML(), 0);
    EXPECT_EQ(reference.DataSet(), nullptr);
    EXPECT_TRUE(error.isEmpty());
    // Loading did not replace the file's first step object.
    EXPECT_EQ(firstStep, file->DSList().Item(1));
}

TEST_F(DataPointSessionTest, AMissingEquationComesBackAsAValueZeroPlaceholder)
{
    const QString path = Write(QStringLiteral("a.tzb"), test::StepsFile(1));
    const auto files = Import({path}, {0});
    const auto file = files.Item(1);
    ASSERT_EQ(file->EquationList().size(), 2); // the stored BFE and the initial mass
    const qint32 pointsBefore = App().DataPointList()->count();

    pugi::xml_document doc;
    // DE names an equation that file 0 lacks. A full load still succeeds and appends a placeholder
    // equation to the file's list.
    ASSERT_TRUE(doc.load_string(R"(<P Type="DataPoint" Idx="0" UID="9" DF="0" DE="Flow Index"/>)"));
    clsDataPoint point;
    QString error;
    ASSERT_TRUE(point.XML_Load(doc.first_child(), QStringLiteral("DP_000000"), true, error));
    ASSERT_EQ(file->EquationList().size(), 3);
    const auto made = file->EquationList().last();
    EXPECT_EQ(point.Equation(), made);
    EXPECT_EQ(made->EquName_Current(), QStringLiteral("Flow Index"));
    EXPECT_EQ(made->DisplayFormat(), QStringLiteral("0.00"));
    // The placeholder answers 0 for an empty series list and is marked in error, grouped and shown
    // by default, with format 0.00.
    EXPECT_EQ(made->Result_Sng(QList<qint32>{}), 0.0F);
    EXPECT_TRUE(made->InError());
    EXPECT_TRUE(made->Grouped());
    EXPECT_TRUE(made->DisplayByDefault());
    // Outside a master load the file's hook gives the new equation its master point.
    EXPECT_EQ(App().DataPointList()->count(), pointsBefore + 1);

    bool found = false;
    std::shared_ptr<clsEqn> eqn;
    // XML_EquationList_Str looks up by name, setting found and eqn. It matches the current name
    // with case, and it also matches a new name set by EquName_New.
    file->XML_EquationList_Str(QStringLiteral("flow index"), eqn, false, found);
    EXPECT_FALSE(found); // names compare with case
    EXPECT_EQ(eqn, nullptr);
    // An empty name finds no equation through the empty "new name" of BFE.
    file->XML_EquationList_Str(QString(), eqn, false, found);
    EXPECT_FALSE(found);
    made->EquName_New(QStringLiteral("Renamed"));
    file->XML_EquationList_Str(QStringLiteral("Renamed"), eqn, false, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(eqn, made);
}

TEST_F(DataPointSessionTest, AStepPointPassesEveryQuestionToItsStep)
{
    EnglishTexts english;
    // StepsFile(3, 40) writes three steps. The master point of the second step is found through
    // its data set.
    const auto files = Import({Write(QStringLiteral("a.tzb"), test::StepsFile(3, 40))});
    const auto file = files.Item(1);
    const auto step = file->DSList().Item(2);
    std::shared_ptr<clsDataPoint> point;
    ASSERT_TRUE(App().DataPointList()->FindDataPoint_FromDataSet(step.get(), point));
    EXPECT_EQ(point->DataFile(), file.get());
    EXPECT_EQ(point->AutoImport(), step->AutoImport());
    EXPECT_EQ(point->DataPointValueTypeText(), QStringLiteral("Data Set Value"));

    // Identity texts come back without blanks around them.
    file->UserVariable_Add(QStringLiteral("Batch"), QStringLiteral("  Batch 7 "));
    // The step's own SeriesID keeps the blanks of the user variable, while the point trims them.
    EXPECT_EQ(step->SeriesID(20, QStringLiteral("Batch")), QStringLiteral("  Batch 7 "));
    EXPECT_EQ(point->SeriesID(20, QStringLiteral("Batch")), QStringLiteral("Batch 7"));

    for (qint32 code : {0, 2, 3, 4, 6, 7, 8, 11}) {
        SCOPED_TRACE(code);
        // For each code the point answers what its step answers, except that the series id is
        // trimmed. Titles and units come from the free functions XByName and XByUnits, not from
        // the step.
        EXPECT_EQ(point->SeriesID(code, QString()), TrimBlanks(step->SeriesID(code, QString())));
        EXPECT_EQ(point->X2Label(code, QString(), 0), step->X2Label(code, QString(), 0));
        clsStringList a, b;
        EXPECT_EQ(point->X1Value(code, QString(), &a, 0), step->X1Value(code, QString(), &b, 0));
        EXPECT_EQ(point->XTitle(code, QString(), nullptr), XByName(code, QString(), nullptr));
        EXPECT_EQ(point->XUnits(code, QString(), nullptr), XByUnits(code, QString(), nullptr));
    }
    for (qint32 code : {2, 3, 7, 12}) {
        SCOPED_TRACE(code);
        float lo1 = -1.0F, hi1 = -1.0F, lo2 = -1.0F, hi2 = -1.0F;
        // The step's YValue fills lo1 and hi1. The point's YValue, with no series ids, must give
        // the same value and the same range.
        const float expected = step->YValue(code, lo1, hi1, 0);
        EXPECT_EQ(point->YValue(code, lo2, hi2, {}, 0), expected);
        // The height range the step used comes back to the caller.
        EXPECT_EQ(lo2, lo1);
        EXPECT_EQ(hi2, hi1);
        EXPECT_EQ(point->YTitle(code, nullptr), YByName(code, nullptr));
        EXPECT_EQ(point->YUnits(code, nullptr), YByUnits(code, nullptr));
    }
}
