// The data report: defaults, its session element and loading, the table
// editor's openings, the page layout, the order of painting and the logo.
#include "ReportTestSupport.h"

#include "drawing/clsGDIFont.h"
#include "foundation/modTextLookups.h"
#include "support/CanvasTestSupport.h"
#include "support/PipeAtOpen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <sstream>

#include <sys/stat.h>

using namespace sorvala;
using test::RecordedEvent;

namespace {

// Reads the ValID of every title option in list order, so the whole list can be checked against
// one expected list.
QList<qint32> TitleIds(clsDataReport& report)
{
    QList<qint32> ids;
    for (qint32 i = 0; i < report.TitleOptions().count(); ++i)
        ids << report.TitleOptions().ValID(i);
    return ids;
}

// Saves into a new document and writes it raw, without indentation, so each report becomes one
// string; equal strings mean equal saved elements, attribute order included.
QString ReportXml(const clsDataReport& report)
{
    pugi::xml_document document;
    report.XML_Save(document.append_child("Root"), QStringLiteral("DataReport"));
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// Element names, attributes and texts agree; the children named in `opaque`
// are compared by name and Type only.
void ExpectSameReportNodes(pugi::xml_node expected, pugi::xml_node actual, const QStringList& opaque)
{
    SCOPED_TRACE(expected.name());
    ASSERT_STREQ(actual.name(), expected.name());
    if (opaque.contains(QString::fromUtf8(expected.name()))) {
        EXPECT_STREQ(actual.attribute("Type").value(), expected.attribute("Type").value());
        return;
    }
    // Attributes are joined as name=value in document order, so the same attributes in another
    // order count as a difference.
    QStringList expectedAttributes;
    QStringList actualAttributes;
    for (pugi::xml_attribute a : expected.attributes())
        expectedAttributes << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    for (pugi::xml_attribute a : actual.attributes())
        actualAttributes << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    EXPECT_EQ(actualAttributes.join(u' ').toStdString(), expectedAttributes.join(u' ').toStdString());
    EXPECT_STREQ(actual.text().get(), expected.text().get());
    // The two child lists are walked in step. Only element children of the expected side are
    // compared, but non-element nodes still advance both sides. Whatever is left on either side
    // after the shorter list ends fails one of the two checks below.
    pugi::xml_node e = expected.first_child();
    pugi::xml_node a = actual.first_child();
    for (; e && a; e = e.next_sibling(), a = a.next_sibling()) {
        if (e.type() == pugi::node_element)
            ExpectSameReportNodes(e, a, opaque);
    }
    EXPECT_FALSE(e) << "missing: " << e.name();
    EXPECT_FALSE(a) << "not expected: " << a.name();
}

quint32 PngCrc(const QByteArray& bytes)
{
    // Bitwise CRC-32 as PNG chunks carry it: start from all ones, fold in each byte, shift eight
    // times while XORing the polynomial only when the bit shifted out was 1, then invert the
    // result.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray PngChunk(const char* type, const QByteArray& data)
{
    // The CRC covers the four type letters and the data, but the length field in front counts only
    // the data, which is 13 for IHDR.
    QByteArray body = QByteArray(type) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(PngCrc(body), crc.data());
    return chunk + crc;
}

// A well-formed PNG header that claims a picture of width x height pixels.
QByteArray ClaimingPng(quint32 width, quint32 height)
{
    // IHDR data is 13 bytes: width and height as big-endian 32-bit values, then bit depth, colour
    // type and three bytes left at zero. Only this header states the size, so a 40000 x 40000
    // claim costs a few dozen bytes of file.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 6;  // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + PngChunk("IEND", QByteArray());
}

// dir, editor, ImportGroup, ReportOf, FillTable and the printer and dialog setters used below come
// from test::ReportSession.
class DataReportTest : public test::ReportSession {};

} // namespace

TEST_F(DataReportTest, ANewReportHasItsDefaultsAndSavesAndLoadsTheSame)
{
    clsDataReport report;
    EXPECT_EQ(TitleIds(report), (QList<qint32>{20, 2, 23, 26, 9}));
    EXPECT_FALSE(report.TitleVisible());
    EXPECT_TRUE(report.TitleLocationAbove());
    EXPECT_FALSE(report.ShowTable());
    EXPECT_EQ(report.SignatureLocation(), 4);
    EXPECT_EQ(report.LogoLocation(), 1);
    EXPECT_EQ(report.TabCaption(), QStringLiteral("Report"));
    EXPECT_TRUE(report.Table()->TableConfig()->TransposeAllowed());
    EXPECT_TRUE(report.ProcessDataFilesRemoved(KeyedCollection<clsDataFile>()));
    EXPECT_FALSE(report.HandleKeyDown(46, 0));

    // Saved and loaded into another report: the same element again.
    pugi::xml_document document;
    const pugi::xml_node saved = report.XML_Save(document.append_child("Root"), QStringLiteral("DataReport"));
    clsDataReport loaded;
    // The title list is emptied and the signature location set to 0 first, so the checks below
    // show that the load restored them and did not just leave the constructor's defaults.
    loaded.TitleOptions().Clear();
    loaded.SignatureLocation(0);
    QString errors;
    // Without a group the saved graph position (-1) names no graph.
    EXPECT_FALSE(loaded.XML_Load(saved, QStringLiteral("DataReport"), errors));
    // The load reports failure, yet everything it read saves back as the same string.
    EXPECT_EQ(ReportXml(loaded), ReportXml(report));
    EXPECT_EQ(TitleIds(loaded), (QList<qint32>{20, 2, 23, 26, 9}));
    EXPECT_EQ(loaded.SignatureLocation(), 4);

    // The element as written by hand from the format, node by node; the
    // table and fonts are compared with their own elements.
    const QString path = dir.filePath(QStringLiteral("report.xml"));
    ASSERT_TRUE(document.save_file(path.toLocal8Bit().constData()));
    // xmllint is optional. When it is on the PATH, --noout makes it check that the saved file is
    // well-formed and exit with 0; otherwise this check is skipped.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), path}), 0);
    }
    // The golden element writes booleans as 0 for false and -1 for true, as the defaults of
    // TitleVisible (false) and TitleLocationAbove (true) show.
    pugi::xml_document golden;
    ASSERT_TRUE(golden.load_string(R"(<DataReport Type="DataReport">
        <TabCaption>Report</TabCaption>
        <LogoLocation>1</LogoLocation>
        <LogoFileName></LogoFileName>
        <LogoHeightPx>0</LogoHeightPx>
        <LogoWidthPx>0</LogoWidthPx>
        <SignatureLocation>4</SignatureLocation>
        <UserComments_Show>0</UserComments_Show>
        <UserComments_Value></UserComments_Value>
        <TitleOptions Type="StringList" Count="5" SL_String_000000="20" SL_ValID_000000="20"
            SL_String_000001="2" SL_ValID_000001="2" SL_String_000002="23" SL_ValID_000002="23"
            SL_String_000003="26" SL_ValID_000003="26" SL_String_000004="9" SL_ValID_000004="9"/>
        <TitleVisible>0</TitleVisible>
        <TitleLocationAbove>-1</TitleLocationAbove>
        <ShowTable>0</ShowTable>
        <Table Type="GraphTable"/>
        <FontHeader Type="GDIFont"/>
        <FontTitleCaption Type="GDIFont"/>
        <FontTitleData Type="GDIFont"/>
        <FontFooter Type="GDIFont"/>
        <GraphDataGroupObjectIndex>-1</GraphDataGroupObjectIndex>
    </DataReport>)"));
    // Here the table and the four fonts are checked only by element name and Type attribute, in
    // the golden order.
    const QStringList opaque{"Table", "FontHeader", "FontTitleCaption", "FontTitleData", "FontFooter"};
    ExpectSameReportNodes(golden.first_child(), saved, opaque);
    // Both parts are saved under one root, the table as Table and then FontHeader beside it, and
    // each is compared in full with its counterpart in the report element. FontHeader is the only
    // font that gets this full comparison.
    pugi::xml_document parts;
    report.Table()->XML_Save(parts.append_child("T"), QStringLiteral("Table"));
    report.FontHeader()->XML_Save(parts.first_child(), QStringLiteral("FontHeader"));
    ExpectSameReportNodes(parts.first_child().child("Table"), saved.child("Table"), {});
    ExpectSameReportNodes(parts.first_child().child("FontHeader"), saved.child("FontHeader"), {});
}

TEST_F(DataReportTest, LoadingKeepsWhatIsMissingAndFindsTheGraphBySavedPosition)
{
    const auto group = ImportGroup();
    ASSERT_TRUE(group);
    // Main graph, index list, report, "Series Values Table".
    ASSERT_EQ(group->ObjectCount(), 4);
    // Object 2 is the report. Its graph is the main graph at object 0, which is saved as
    // GraphDataGroupObjectIndex 0.
    const auto report = ReportOf(*group, 2);
    ASSERT_TRUE(report);
    const std::shared_ptr<clsGraph> mainGraph = group->Object(0)->Graph();
    ASSERT_EQ(report->Graph(), mainGraph);
    EXPECT_EQ(report->OwnerDataGroupObject(), group->Object(2).get());

    pugi::xml_document document;
    const pugi::xml_node saved = report->XML_Save(document.append_child("Root"), QStringLiteral("DataReport"));
    EXPECT_STREQ(saved.child_value("GraphDataGroupObjectIndex"), "0");
    QString errors;

    // Each case edits a new copy of the saved element, loads it into the same report, and states
    // what the load returns and whether the report still points at the main graph.
    struct Case {
        const char* name;
        std::function<void(pugi::xml_node)> edit;
        bool result;
        bool keepsGraph;
    };
    const QList<Case> cases{
        {"as saved", [](pugi::xml_node) {}, true, true},
        {"only test number",
         [](pugi::xml_node e) {
             pugi::xml_node options = e.child("TitleOptions");
             options.remove_attributes();
             options.append_attribute("Type") = "StringList";
             options.append_attribute("Count") = "1";
             options.append_attribute("SL_String_000000") = "16";
             options.append_attribute("SL_ValID_000000") = "16";
         },
         true, true},
        {"index names the table", [](pugi::xml_node e) { e.child("GraphDataGroupObjectIndex").text() = "3"; }, false,
         true},
        {"index beyond the objects", [](pugi::xml_node e) { e.child("GraphDataGroupObjectIndex").text() = "9"; },
         false, true},
        {"no table", [](pugi::xml_node e) { e.remove_child("Table"); }, false, true},
        {"no font", [](pugi::xml_node e) { e.remove_child("FontFooter"); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document copy;
        copy.append_copy(saved);
        c.edit(copy.first_child());
        // The table pointer is taken and TransposeAllowed set to false before each load. In the no
        // table case both must survive, so a missing Table element leaves the existing table
        // object and its settings as they were.
        const auto table = report->Table();
        report->Table()->TableConfig()->TransposeAllowed(false);
        // Index 3 is the table object, not a graph, and 9 is past the four objects. Both make the
        // load return false, but the graph set before is kept.
        EXPECT_EQ(report->XML_Load(copy.first_child(), QStringLiteral("DataReport"), errors), c.result);
        EXPECT_EQ(report->Graph() == mainGraph, c.keepsGraph);
        if (std::string(c.name) == "no table") {
            EXPECT_EQ(report->Table(), table);
            EXPECT_FALSE(report->Table()->TableConfig()->TransposeAllowed());
        }
        if (std::string(c.name) == "only test number") {
            EXPECT_EQ(TitleIds(*report), QList<qint32>{16});
            // ValID 16 is the file variable whose text is Test Number.
            EXPECT_EQ(FileVariableText(16, true), QStringLiteral("Test Number"));
        }
    }

    // -1 loads no graph into a report that has none.
    clsDataReport loose;
    // loose has an owner but no graph. -1 names no graph, so the load returns false and Graph
    // stays null.
    loose.Init(group->Object(2).get());
    pugi::xml_document none;
    none.append_copy(saved).child("GraphDataGroupObjectIndex").text() = "-1";
    EXPECT_FALSE(loose.XML_Load(none.first_child(), QStringLiteral("DataReport"), errors));
    EXPECT_EQ(loose.Graph(), nullptr);

    // A logo path set to a missing file keeps the one before.
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage(4, 2, QImage::Format_RGB32).save(logo);
    // The setter checks the file: a missing path is refused and the earlier path stays. The loader
    // does not check and keeps any text, as the logo test below shows.
    report->LogoFileName(logo);
    report->LogoFileName(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(report->LogoFileName(), logo);
}

TEST_F(DataReportTest, AReportAfterAPassedOverElementFindsItsGraphBySavedPosition)
{
    const auto group = ImportGroup();
    ASSERT_TRUE(group);
    // A second graph object at the end and its report after it.
    auto second = std::make_shared<clsGraph>();
    qint32 index = -1;
    const auto secondObject = group->AddObject(clsDataGroupObject::TypeGraph, second, true, nullptr, index);
    second->Init(group.get(), 1, secondObject.get(), nullptr);
    group->CreateReport(second, index);
    ASSERT_EQ(index, 5);
    pugi::xml_document document;
    group->XML_Save(document.append_child("Root"), QStringLiteral("DG_000000"));
    pugi::xml_node objects = document.first_child().first_child().child("DataGroupObjects");
    // The index list's element is misnumbered, so the loader passes it over.
    objects.child("DGO_000001").set_name("DGO_000009");
    EXPECT_STREQ(objects.child("DGO_000005").child("DGO_Report").child_value("GraphDataGroupObjectIndex"), "4");

    // The importing flag is set only around the load and cleared right after it.
    App().Session_Importing(true);
    const auto loaded = clsDataGroup::Create();
    QString errors;
    loaded->XML_Load(document.first_child().first_child(), QStringLiteral("DG_000000"), errors);
    App().Session_Importing(false);
    // Graph, report, table, graph, report: renumbered after the load.
    ASSERT_EQ(loaded->ObjectCount(), 5);
    for (qint32 i = 0; i < loaded->ObjectCount(); ++i)
        EXPECT_EQ(loaded->Object(i)->Index(), i);
    const auto firstReport = ReportOf(*loaded, 1);
    const auto secondReport = ReportOf(*loaded, 4);
    ASSERT_TRUE(firstReport && secondReport);
    EXPECT_EQ(firstReport->Graph(), loaded->Object(0)->Graph());
    EXPECT_EQ(secondReport->Graph(), loaded->Object(3)->Graph());
    // The reloaded report's table is built from its graph.
    EXPECT_EQ(firstReport->OwnerDataGroupObject(), loaded->Object(1).get());
}

TEST_F(DataReportTest, TheTableOptionsOpenOnlyWhenAskedAndNeverWhileDrawing)
{
    const auto group = ImportGroup();
    const auto report = ReportOf(*group, 2);
    ASSERT_TRUE(report);
    report->ShowTable(false);
    // editor counts openings in Opened, records in LastExisting whether the table already held
    // data, and returns Answer as the dialog's result.
    EXPECT_EQ(editor->Opened, 0);
    // Turning the table on while it is still unbuilt opens the editor once, as a new table.
    report->ShowTable(true);
    EXPECT_EQ(editor->Opened, 1);
    EXPECT_FALSE(editor->LastExisting);
    EXPECT_TRUE(report->ShowTable());
    // Asked for, it opens whatever the table holds, and answers as the dialog did.
    for (bool answer : {true, false}) {
        editor->Answer = answer;
        EXPECT_EQ(report->EditTable(), answer);
    }
    EXPECT_EQ(editor->Opened, 3);
    // A built table does not open it when shown.
    FillTable(*report, *group->Object(0)->Graph());
    report->ShowTable(true);
    EXPECT_EQ(editor->Opened, 3);

    // An empty table drawn on screen and printed opens nothing.
    clsDataReport empty;
    // A second report over the same graph has an unbuilt table, so switching its table on opens
    // the editor for the fourth time.
    empty.Init(group->Object(2).get());
    empty.Graph(group->Object(0)->Graph());
    empty.ShowTable(true);
    EXPECT_EQ(editor->Opened, 4);
    test::ReportCanvasView view;
    ctrlGCanvas canvas;
    canvas.Orientation(1);
    canvas.SetView(&view);
    EXPECT_TRUE(empty.Draw(canvas, ctrlGCanvas::kTargetScreenNoFeedback));
    // The printer target needs a current printer. A PDF printer service that writes to empty.pdf
    // is installed for this one draw and removed after it.
    auto printers = std::make_shared<test::PdfReportPrinters>(dir.filePath(QStringLiteral("empty.pdf")));
    SetPrinterService(printers);
    PrinterEntry chosen;
    ASSERT_TRUE(App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen));
    EXPECT_TRUE(empty.Draw(canvas, ctrlGCanvas::kTargetPrinter));
    SetPrinterService(nullptr);
    // After drawing to the printer, the canvas reports that its print job ended.
    EXPECT_TRUE(canvas.LastPrintEnded());
    EXPECT_EQ(editor->Opened, 4);

    // Without a registered editor or an owner nothing opens and the answer is false.
    SetGraphDialogs(nullptr);
    EXPECT_FALSE(report->EditTable());
    SetGraphDialogs(editor);
    clsDataReport ownerless;
    EXPECT_FALSE(ownerless.EditTable());
    EXPECT_EQ(editor->Opened, 4);
}

TEST_F(DataReportTest, ThePageIsLaidOutByItsRectanglesAndConstants)
{
    test::FixedTextMeasurer metrics;
    test::RecordingCanvas page(10.0, &metrics);
    const QString logo = dir.filePath(QStringLiteral("wide.png"));
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(logo));
    // Fixed metrics: 2 mm a character, 5 mm a line. "Report generated by:" is
    // 40 x 5, so the signature block is 80 wide and 32 high. The footer line's
    // width follows its time, fixed here.
    test::ScopedReportFooterClock clock;
    const QString footer =
        QStringLiteral("Report Generated: ") + FormatDateTimeText(test::ScopedReportFooterClock::Fixed(), 3);
    const double footerWidth = 2.0 * footer.size();
    struct Case {
        const char* name;
        float paperWidth, paperHeight;
        QString logo;
        bool titleVisible, titleAbove;
        qint32 titleCount;
        qint32 signature;
        // Expected rectangles in millimetres, as left, top, width and height.
        QRectF page, content, logoBox, header, title, graph, table, footer;
        // Every expected value is the smaller of graph width over paper width and graph height
        // over paper height. 297 x 210 gives 180 / 297. 210 x 297 gives 127.27 / 297, because 180
        // / 210 is larger. 150 x 250 gives 72 / 250.
        float graphScale;
    };
    // Graph height is content width times the short side over the long side: 180 × 210 / 297 ≈
    // 127.27 on A4. The custom paper follows the same rule: 120 × 150 / 250 = 72.
    const double a4Graph = 180.0 * 210.0 / 297.0;
    // Both orders of the A4 sides give the same portrait page. The content keeps 20 mm at left and
    // right and 10 mm at top and bottom, 180 x 277 on A4. The header is 12 high at the content
    // top, and the graph starts 4 below it at 26. The signature block sits on the content bottom
    // at 287 - 32 = 255. The table runs from 4 below the graph to 4 above that block.
    const QList<Case> cases{
        {"A4, no logo", 297, 210, QString(), false, true, 5, 4, QRectF(0, 0, 210, 297), QRectF(20, 10, 180, 277),
         QRectF(), QRectF(20, 10, 180, 12), QRectF(20, 0, 180, 0), QRectF(20, 26, 180, a4Graph),
         QRectF(20, 30 + a4Graph, 180, 255 - (30 + a4Graph) - 4), QRectF(120, 255, 80, 32), 180.0f / 297.0f},
        {"A4 portrait paper", 210, 297, QString(), false, true, 5, 4, QRectF(0, 0, 210, 297),
         QRectF(20, 10, 180, 277), QRectF(), QRectF(20, 10, 180, 12), QRectF(20, 0, 180, 0),
         QRectF(20, 26, 180, a4Graph), QRectF(20, 30 + a4Graph, 180, 255 - (30 + a4Graph) - 4),
         QRectF(120, 255, 80, 32), static_cast<float>(a4Graph / 297.0)},
        {"custom 150 x 250", 150, 250, QString(), false, true, 5, 4, QRectF(0, 0, 150, 250),
         QRectF(20, 10, 120, 230), QRectF(), QRectF(20, 10, 120, 12), QRectF(20, 0, 120, 0),
         QRectF(20, 26, 120, 72), QRectF(20, 102, 120, 208 - 102 - 4), QRectF(60, 208, 80, 32), 72.0f / 250.0f},
        {"logo 200 x 100 px", 297, 210, logo, false, true, 5, 4, QRectF(0, 0, 210, 297), QRectF(20, 10, 180, 277),
         QRectF(180, 10, 20, 10), QRectF(20, 10, 156, 12), QRectF(20, 0, 180, 0), QRectF(20, 26, 180, a4Graph),
         QRectF(20, 30 + a4Graph, 180, 255 - (30 + a4Graph) - 4), QRectF(120, 255, 80, 32), 180.0f / 297.0f},
        // Five rows of 5 mm, each with a gap of 0.4 x 5 mm.
        {"title above", 297, 210, QString(), true, true, 5, 4, QRectF(0, 0, 210, 297), QRectF(20, 10, 180, 277),
         QRectF(), QRectF(20, 10, 180, 12), QRectF(20, 26, 180, 35), QRectF(20, 65, 180, a4Graph),
         QRectF(20, 69 + a4Graph, 180, 255 - (69 + a4Graph) - 4), QRectF(120, 255, 80, 32), 180.0f / 297.0f},
        {"title below", 297, 210, QString(), true, false, 5, 8, QRectF(0, 0, 210, 297), QRectF(20, 10, 180, 277),
         QRectF(), QRectF(20, 10, 180, 12), QRectF(20, 30 + a4Graph, 180, 35), QRectF(20, 26, 180, a4Graph),
         QRectF(20, 69 + a4Graph, 180, 255 - (69 + a4Graph) - 4), QRectF(20, 255, 80, 32), 180.0f / 297.0f},
        {"title visible without IDs", 297, 210, QString(), true, true, 0, 0, QRectF(0, 0, 210, 297),
         QRectF(20, 10, 180, 277), QRectF(), QRectF(20, 10, 180, 12), QRectF(20, 26, 180, 0),
         QRectF(20, 26, 180, a4Graph), QRectF(20, 30 + a4Graph, 180, 282 - (30 + a4Graph) - 4),
         QRectF(200 - footerWidth, 282, footerWidth, 5), 180.0f / 297.0f},
    };
    // With signature 4 the 80 x 32 block is right-aligned at 200 - 80 = 120, and with 8 it starts
    // at the left edge, 20. With 0 only the footer line is left: footerWidth wide and 5 high at
    // 287 - 5 = 282, so the table ends at 278. A 200 x 100 px logo becomes a 20 x 10 box at the
    // top right of the content, and the header narrows to 180 - 20 - 4 = 156.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDataReport report;
        report.LogoFileName(c.logo);
        report.TitleVisible(c.titleVisible);
        report.TitleLocationAbove(c.titleAbove);
        report.SignatureLocation(c.signature);
        // Options are removed from the front until titleCount remain; a titleCount of 0 empties
        // the list.
        while (report.TitleOptions().count() > c.titleCount)
            report.TitleOptions().RemoveIndex(0);
        const DataReportLayout layout = report.CalculateLayout(page.dc(), c.paperWidth, c.paperHeight);
        const auto expectRect = [](const char* what, const QRectF& actual, const QRectF& expected) {
            SCOPED_TRACE(what);
            EXPECT_NEAR(actual.left(), expected.left(), 1e-3);
            EXPECT_NEAR(actual.top(), expected.top(), 1e-3);
            EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
            EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
        };
        expectRect("page", layout.Page, c.page);
        expectRect("content", layout.Content, c.content);
        expectRect("logo", layout.Logo, c.logoBox);
        expectRect("header", layout.Header, c.header);
        // Five title rows of 5 mm plus five gaps of 2 make 35. Above, the graph moves to 26 + 35 +
        // 4 = 65. Below, the title takes the place where the table would start. Either way the
        // table starts at 69 + 127.27. A visible title with no IDs takes no height and no gap.
        if (c.titleVisible)
            expectRect("title", layout.Title, c.title);
        else
            EXPECT_EQ(layout.Title.height(), 0.0);
        expectRect("graph", layout.Graph, c.graph);
        expectRect("table", layout.Table, c.table);
        expectRect("footer", layout.Footer, c.footer);
        EXPECT_NEAR(layout.GraphScale, c.graphScale, 1e-5);
    }

    // A near-square paper leaves the table no room.
    clsDataReport square;
    // On 200 x 210 paper the graph, sized from the content width, runs past the top of the
    // signature block. The table's height comes out negative, and TableScale gives 0 for it.
    const DataReportLayout squareLayout = square.CalculateLayout(page.dc(), 200, 210);
    EXPECT_LT(squareLayout.Table.height(), 0.0);
    EXPECT_EQ(clsDataReport::TableScale(2.0f, float(squareLayout.Table.width()), float(squareLayout.Table.height()), 65, 11), 0.0f);

    // Every expected value is s times the smaller of areaWidth / width and areaHeight / height,
    // capped at s, and 0 with no height or no width. 360 x 20 gives 2 × 180 / 360 = 1. 65 x 11
    // would allow more than 2, so it gets 2. 90 x 100 gives 2 × 50 / 100 = 1.
    struct Fit {
        float s, areaWidth, areaHeight, width, height, scale;
    };
    for (const Fit& f : QList<Fit>{{2.0f, 180, 50, 360, 20, 1.0f},   // half the canvas scale: too wide
                                   {2.0f, 180, 50, 65, 11, 2.0f},    // small: the canvas scale
                                   {2.0f, 180, 50, 90, 100, 1.0f},   // too high
                                   {2.0f, 180, 0, 65, 11, 0.0f},     // no room
                                   {2.0f, 180, 50, 0, 11, 0.0f}}) {  // nothing to draw
        SCOPED_TRACE(f.width);
        EXPECT_FLOAT_EQ(clsDataReport::TableScale(f.s, f.areaWidth, f.areaHeight, f.width, f.height), f.scale);
    }
}

TEST_F(DataReportTest, APassPaintsInItsOrderAndOnlyTheScreenGetsTheBackground)
{
    const auto group = ImportGroup();
    const auto report = ReportOf(*group, 2);
    ASSERT_TRUE(report);
    const std::shared_ptr<clsGraph> graph = group->Object(0)->Graph();
    // The table is filled and shown so that it paints. The editor must stay closed through both
    // passes, which the last check confirms.
    FillTable(*report, *graph);
    report->ShowTable(true);
    report->TitleVisible(true);
    report->UserComments_Show(true);
    report->UserComments_Value(QStringLiteral("Stored dry"));
    ASSERT_EQ(editor->Opened, 0);
    QString firstHeader;
    // The first non-empty text in the table's top row marks where the table paints.
    for (qint32 c = 0; c < report->Table()->CellCols() && firstHeader.isEmpty(); ++c)
        firstHeader = report->Table()->Cell(0, c)->Text()->TextValue();
    ASSERT_FALSE(firstHeader.isEmpty());
    ctrlGCanvas canvas;
    const QColor grey(242, 242, 242);
    test::ScopedReportFooterClock clock;
    // The same page is drawn once for the screen without feedback and once for the printer, each
    // into its own recorder with fixed text metrics.
    for (qint32 target : {ctrlGCanvas::kTargetScreenNoFeedback, ctrlGCanvas::kTargetPrinter}) {
        SCOPED_TRACE(target);
        test::FixedTextMeasurer metrics;
        test::RecordedReportPass pass(canvas, &metrics);
        report->DrawPage(pass, target, 1.0f);
        // The table's transform, then the graph's.
        ASSERT_EQ(pass.Transforms.size(), 2);
        // EventsBefore is the number of events recorded before each transform. An event's index
        // can therefore be placed before, inside or after the table and the graph.
        const qsizetype tableStart = pass.Transforms[0].EventsBefore;
        const qsizetype graphStart = pass.Transforms[1].EventsBefore;
        // The graph's scale matches the A4 layout, 180 / 297, and its X offset times that scale
        // lands on the content's left edge at 20 mm.
        EXPECT_NEAR(pass.Transforms[1].Scale, 180.0f / 297.0f, 1e-5);
        EXPECT_NEAR(pass.Transforms[1].X * pass.Transforms[1].Scale, 20.0f, 1e-3);
        const QList<RecordedEvent>& events = pass.Events();
        ASSERT_GT(events.size(), graphStart);
        // Index of the first text event with exactly this string, or -1 when there is none.
        const auto textAt = [&events](const QString& text) {
            for (qsizetype i = 0; i < events.size(); ++i) {
                if (events[i].EventKind == RecordedEvent::Text && events[i].TextString == text)
                    return i;
            }
            return qsizetype(-1);
        };
        const qsizetype instrument = textAt(QStringLiteral("KX7 Tressel"));
        const qsizetype title = textAt(QStringLiteral("Sorvala Report"));
        const qsizetype signature = textAt(QStringLiteral("Report generated by:"));
        const qsizetype sign = textAt(QStringLiteral("Sign:"));
        const qsizetype date = textAt(FormatDateTimeText(test::ScopedReportFooterClock::Fixed(), 3));
        const qsizetype notes = textAt(QStringLiteral("Notes"));
        const qsizetype comment = textAt(QStringLiteral("Stored dry"));
        const qsizetype caption = textAt(QStringLiteral("Material and Batch:"));
        qsizetype value = -1;
        // Searches from the title caption up to the table's start for the first text that contains
        // the caption's value. When the caption is missing, the loop starts at -1, does not run,
        // and value stays -1.
        for (qsizetype i = caption; i >= 0 && i < tableStart && value < 0; ++i) {
            if (events[i].EventKind == RecordedEvent::Text && events[i].TextString.contains(QStringLiteral("Lactose")))
                value = i;
        }
        const qsizetype header = textAt(firstHeader);
        // Header, signature block, notes, title block, table, graph.
        EXPECT_GE(instrument, 0);
        EXPECT_LT(instrument, title);
        EXPECT_LT(title, signature);
        EXPECT_LT(signature, sign);
        EXPECT_LT(sign, date);
        EXPECT_LT(date, notes);
        EXPECT_LT(notes, comment);
        EXPECT_LT(comment, caption);
        EXPECT_LT(caption, tableStart);
        EXPECT_GE(header, tableStart);
        EXPECT_LT(header, graphStart);
        EXPECT_GE(value, 0);
        // The background: the grey page, the content's white, its dashed
        // outline and its corner marks, first of all and only on screen.
        qsizetype greyFills = 0;
        qsizetype dashedContent = 0;
        for (qsizetype i = 0; i < instrument; ++i) {
            const RecordedEvent& e = events[i];
            if (e.EventKind == RecordedEvent::Fill && e.Colour == grey &&
                e.Bounds.toRect() == QRect(0, 0, 210, 297))
                ++greyFills;
            // The outline's recorded bounds reach 0.2 beyond the content on each side, so they are
            // trimmed before being compared with the 20, 10, 180, 277 content rectangle.
            if (e.EventKind == RecordedEvent::Stroke && !e.Dashes.isEmpty() &&
                e.Bounds.adjusted(0.2, 0.2, -0.2, -0.2).toRect() == QRect(20, 10, 180, 277))
                ++dashedContent;
        }
        const bool screen = target == ctrlGCanvas::kTargetScreenNoFeedback;
        EXPECT_EQ(greyFills, screen ? 1 : 0);
        EXPECT_EQ(dashedContent, screen ? 1 : 0);
        if (screen) {
            EXPECT_EQ(events[0].EventKind, RecordedEvent::Fill);
            EXPECT_EQ(events[0].Colour, grey);
            // Eight corner arms of 5 mm after the outline, before the header.
            qsizetype arms = 0;
            for (qsizetype i = 0; i < instrument; ++i) {
                const RecordedEvent& e = events[i];
                if (e.EventKind == RecordedEvent::Stroke && e.Dashes.isEmpty() &&
                    std::abs(std::max(e.Bounds.width(), e.Bounds.height()) - 5.0) < 0.5)
                    ++arms;
            }
            EXPECT_GE(arms, 4);
        } else {
            // On the printer the first event is something other than the grey fill.
            EXPECT_NE(events[0].Colour, grey);
        }
    }
    EXPECT_EQ(editor->Opened, 0);
}

TEST_F(DataReportTest, OnlyARegularReadablePictureWithinTheLimitIsALogo)
{
    // Each candidate has a .png name: a folder, a named pipe, plain text, a PNG that claims 40000
    // x 40000, a missing file, a URL, and a real 1 x 1 picture. Only the last one becomes a logo.
    const QString folder = dir.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString text = dir.filePath(QStringLiteral("text.png"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("not a picture\n");
    textFile.close();
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(ClaimingPng(40000, 40000));
    hugeFile.close();
    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(QImage(1, 1, QImage::Format_RGB32).save(small));

    test::FixedTextMeasurer metrics;
    test::RecordingCanvas page(10.0, &metrics);
    struct Case {
        const char* name;
        QString path;
        bool shown;
    };
    for (const Case& c : QList<Case>{{"folder", folder, false},
                                     {"fifo", fifo, false},
                                     {"text", text, false},
                                     {"40000 x 40000", huge, false},
                                     {"missing", dir.filePath(QStringLiteral("none.png")), false},
                                     {"address", QStringLiteral("http://localhost/logo.png"), false},
                                     {"1 x 1", small, true}}) {
        SCOPED_TRACE(c.name);
        clsDataReport report;
        pugi::xml_document document;
        // The path is written into the saved element and then loaded, so it does not pass through
        // the LogoFileName setter, which refuses missing files.
        pugi::xml_node element = report.XML_Save(document.append_child("Root"), QStringLiteral("R"));
        element.child("LogoFileName").text() = c.path.toUtf8().constData();
        QString errors;
        report.XML_Load(element, QStringLiteral("R"), errors);
        // The loader keeps any text.
        EXPECT_EQ(report.LogoFileName(), c.path);
        EXPECT_EQ(report.LogoPicture().isNull(), !c.shown);
        // With no picture, the logo box is empty and the header keeps the full 180. A 1 x 1 logo
        // gets a 10 x 10 box, which narrows the header to 180 - 10 - 4 = 166.
        const DataReportLayout layout = report.CalculateLayout(page.dc(), 297, 210);
        EXPECT_EQ(layout.Logo.isEmpty(), !c.shown);
        EXPECT_EQ(layout.Header.width(), c.shown ? 180.0 - 10.0 - 4.0 : 180.0);
    }
}

// A logo swapped for a pipe as it is read is no logo, at once; put back, the
// same report shows it.
TEST_F(DataReportTest, ALogoSwappedForAPipeAsItIsReadIsNoLogo)
{
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(QImage(2, 2, QImage::Format_RGB32).save(logo));
    // Descriptors are counted before the runs. The same count afterwards shows that the failed
    // reads left none open.
    const int descriptors = test::OpenDescriptorCount();
    {
        // The pipe stays in place of the logo for every run. Each run checks that no picture
        // results and that Released is 0, then that Restore succeeds before the next run.
        test::ScopedPipeAtOpen pipe(logo);
        for (qint32 run = 0; run < 100; ++run) {
            SCOPED_TRACE(run);
            clsDataReport report;
            report.LogoFileName(logo);
            EXPECT_TRUE(report.LogoPicture().isNull());
            ASSERT_EQ(pipe.Released(), 0);
            ASSERT_TRUE(pipe.Restore());
        }
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    // After the scope ends, the same path reads as a real picture again.
    clsDataReport report;
    report.LogoFileName(logo);
    EXPECT_FALSE(report.LogoPicture().isNull());
}
