// The report in its data group: made after its graph, drawn on the group's
// report view on screen and printed to a PDF file, kept in the session.
#include "ReportTestSupport.h"

#include "app/RecordingWindows.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "model/IDataGroupViews.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

using namespace sorvala;

namespace {

// The main window's report view over a page canvas of its own.
class ReportViewFake : public IReportView {
public:
    // The report draws through this canvas; it stays null until the fixture's SetUp points it at
    // the page canvas.
    ctrlGCanvas* CtrlCanvas() const override { return Canvas; }
    // Each object the group links to this view is noted here, so a test can check which objects
    // reached the report view.
    void LinkDataGroupObject(const std::shared_ptr<clsDataGroupObject>& object) override { Linked << object.get(); }
    ctrlGCanvas* Canvas = nullptr;
    QList<clsDataGroupObject*> Linked;
};

// The application's windows with the print chooser's answer set by the test: each call is noted as
// "DoPrint", and Print decides between a confirmed print and a cancel.
class PrintingWindows : public test::RecordingWindows {
public:
    bool PrinterDoPrint(QString&) override
    {
        calls << QStringLiteral("DoPrint");
        return Print;
    }
    bool Print = true;
};

// Returns the tool's standard output as UTF-8 text, or an empty string when it does not finish
// within 60 seconds or cannot start, so the checks on its output fail instead of hanging.
QString RunTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The colours of the pixels in the rectangle, each once.
QSet<QRgb> ColoursIn(const QImage& image, const QRect& rect)
{
    // Converting first lets every scan line be read as 32-bit QRgb values, whatever format the
    // file was loaded in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    // Clipping to the image keeps both loops inside the scan lines; a rectangle wholly outside the
    // image gives an empty set.
    const QRect inside = rect.intersected(rgb.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The alpha byte is forced to opaque, so the set compares equal to colours made with qRgb,
        // which carry full alpha.
        for (int x = inside.left(); x <= inside.right(); ++x)
            colours.insert(line[x] | 0xFF000000u);
    }
    return colours;
}

// Each test gets the page canvas in portrait, viewed through the 820 by 1140, 96 dpi fake view and
// handed to the report view fake; the printing windows replace the application's windows for the
// test's length.
class ReportPageTest : public test::ReportSession {
protected:
    void SetUp() override
    {
        ReportSession::SetUp();
        canvas.Orientation(1);
        canvas.SetView(&canvasView);
        canvas.ResizePictureBox(false);
        view.Canvas = &canvas;
        App().SetWindows(windows);
    }
    void TearDown() override
    {
        // The windows and the printer service are unset before the base TearDown, so no later test
        // reaches this fixture's chooser or PDF printer.
        App().SetWindows(nullptr);
        SetPrinterService(nullptr);
        ReportSession::TearDown();
    }
    // The group's report of its main graph with every block shown.
    std::shared_ptr<clsDataReport> FullReport(clsDataGroup& group)
    {
        // An imported group here holds its graph at 0, its index list at 1 and the report at 2;
        // null when the object there has no data report.
        auto report = ReportOf(group, 2);
        if (!report)
            return nullptr;
        // The table is built from the graph at position 0 so its header cells exist before
        // drawing; the PDF test reads those headers back from the file.
        FillTable(*report, *group.Object(0)->Graph());
        report->ShowTable(true);
        report->TitleVisible(true);
        report->UserComments_Show(true);
        report->UserComments_Value(QStringLiteral("Stored dry for two days."));
        return report;
    }

    test::ReportCanvasView canvasView;
    ctrlGCanvas canvas;
    ReportViewFake view;
    std::shared_ptr<PrintingWindows> windows = std::make_shared<PrintingWindows>();
};

} // namespace

TEST_F(ReportPageTest, PrintedToPdfTheReportIsOnePortraitPageWithItsTexts)
{
    const auto group = ImportGroup();
    const auto report = FullReport(*group);
    ASSERT_TRUE(report);
    // Linking gives the report a view and canvas; view.Linked then records the report object, as
    // checked below.
    group->LinkObjects(nullptr, nullptr, nullptr, &view, nullptr, nullptr);
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    auto printers = std::make_shared<test::PdfReportPrinters>(path);
    SetPrinterService(printers);
    PrinterEntry chosen;
    // With the PDF entry current, PrintOut reaches PdfReportPrinters, which records each job and
    // writes the file at path.
    ASSERT_TRUE(App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen));
    // Cancelled in the chooser: nothing is printed.
    windows->Print = false;
    // A cancel in the chooser makes PrintOut return false before any job starts, so no job name is
    // recorded.
    EXPECT_FALSE(group->Object(2)->PrintOut());
    EXPECT_TRUE(printers->Names.isEmpty());
    windows->Print = true;
    EXPECT_TRUE(group->Object(2)->PrintOut());
    // Unlinking passes no view; Linked still holds the single object linked earlier, the report at
    // 2.
    group->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(view.Linked, QList<clsDataGroupObject*>{group->Object(2).get()});
    // One job with the report's name and orientation 1, and the table editor never opened:
    // printing does not ask for table options.
    EXPECT_EQ(printers->Names, QStringList{"Sorvala Report"});
    EXPECT_EQ(printers->Orientations, QList<qint32>{1});
    EXPECT_EQ(editor->Opened, 0);
    ASSERT_TRUE(QFileInfo(path).isFile());
    // A copy is kept in the test output folder; the old one is removed first because QFile::copy
    // does not overwrite an existing file.
    QDir().mkpath(test::TestOutputDir());
    const QString kept = test::TestOutputDir() + QStringLiteral("/report.pdf");
    QFile::remove(kept);
    QFile::copy(path, kept);

    // pdfinfo gives the page count and size in points; 595.28 by 841.89 points is A4 portrait, 210
    // by 297 mm, here within half a point.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 595.28, 0.5);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.89, 0.5);

    // With "-" pdftotext writes to standard output; simplified() collapses line breaks and runs of
    // spaces, so a phrase split over lines still matches.
    const QString text = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QStringList wanted{"KX7 Tressel", "Sorvala Report", "Material and Batch:", "Lactose", "Report generated by:",
                       "Sign:", "Date:", "Notes", "Stored dry for two days."};
    // Every non-empty cell of the table's header row must appear in the text as well.
    for (qint32 c = 0; c < report->Table()->CellCols(); ++c) {
        const QString header = report->Table()->Cell(0, c)->Text()->TextValue().simplified();
        if (!header.isEmpty())
            wanted << header;
    }
    for (const QString& w : wanted)
        EXPECT_TRUE(text.simplified().contains(w)) << w.toStdString() << " in " << text.toStdString();

    // Nothing of the screen's grey page reaches the paper.
    const QString raster = dir.filePath(QStringLiteral("raster"));
    // At 40 dpi, -singlefile names the picture raster.png with no page number.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), path, raster});
    const QImage printed(raster + QStringLiteral(".png"));
    ASSERT_FALSE(printed.isNull());
    EXPECT_LT(printed.width(), printed.height());
    // The margins around the content are the paper's white: no grey page.
    const double pixelsPerMm = printed.width() / 210.0;
    const QSet<QRgb> white{qRgb(255, 255, 255)};
    // Those strips must hold pure white alone; the screen's grey of 242 or any other colour there
    // fails the test.
    EXPECT_EQ(ColoursIn(printed, QRect(0, 0, int(18 * pixelsPerMm), printed.height())), white);
    EXPECT_EQ(ColoursIn(printed, QRect(0, 0, printed.width(), int(9 * pixelsPerMm))), white);

}

// Printed to a PDF file in English and German, each label of the signature
// block ends before its dotted line begins (the German "Unterschrift:" is the
// widest there, wider than "Drucken:"): the labels' boxes are read from the
// file's text, the lines from its picture at 300 dpi.
TEST_F(ReportPageTest, InThePdfEachSignatureLabelEndsBeforeItsDottedLine)
{
    const auto group = ImportGroup();
    const auto report = FullReport(*group);
    ASSERT_TRUE(report);
    group->LinkObjects(nullptr, nullptr, nullptr, &view, nullptr, nullptr);
    QDir().mkpath(test::TestOutputDir());
    struct Case {
        qint32 language;
        QStringList labels;
        const char* picture;
    };
    // Each case sets the language id, the three signature labels expected in that language and the
    // name of the picture kept for it.
    const Case cases[] = {
        {9, {"Print:", "Sign:", "Date:"}, "report-signature.png"},
        {1031, {"Drucken:", "Unterschrift:", "Datum:"}, "report-signature-de.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language id is global; it is set back to 9 after the loop so later tests draw in
        // English.
        gCurrentLanguageId = c.language;
        const QString path = dir.filePath(QStringLiteral("signature-%1.pdf").arg(c.language));
        // A new printer service per case writes its own file, so one language's PDF is never read
        // for the other.
        auto printers = std::make_shared<test::PdfReportPrinters>(path);
        SetPrinterService(printers);
        PrinterEntry chosen;
        ASSERT_TRUE(App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen));
        ASSERT_TRUE(group->Object(2)->PrintOut());
        ASSERT_TRUE(QFileInfo(path).isFile());

        // With -bbox each word comes as a word element with its box in points from the page's top
        // left; the patterns below match that form.
        const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        constexpr double kDpi = 300.0;
        // Points to raster pixels: 300 / 72 is about 4.17, so a word edge at 100 points lands on
        // pixel 416.
        const double scale = kDpi / 72.0;
        const QString raster = dir.filePath(QStringLiteral("signature-%1").arg(c.language));
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                                       QStringLiteral("-singlefile"), path, raster});
        const QImage page = QImage(raster + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        // Ink is a pixel inside the page with a grey level below 235, so anti-aliased dots count
        // and the paper's white does not.
        const auto inked = [&page](int x, int y) {
            return page.rect().contains(x, y) && qGray(page.pixel(x, y)) < 235;
        };
        QRect block;
        for (const QString& label : c.labels) {
            SCOPED_TRACE(label.toStdString());
            const QRegularExpression word(
                QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">")
                + QRegularExpression::escape(label) + QStringLiteral("</word>"));
            const QRegularExpressionMatch found = word.match(boxes);
            ASSERT_TRUE(found.hasMatch()) << boxes.toStdString();
            // The label's box in raster pixels; int() truncates each corner.
            const QRect box(QPoint(int(found.captured(1).toDouble() * scale), int(found.captured(2).toDouble() * scale)),
                            QPoint(int(found.captured(3).toDouble() * scale), int(found.captured(4).toDouble() * scale)));
            // The block grows over every label with 10 pixels to spare; its top bounds the date
            // search below and it frames the kept picture.
            block = block.united(box.adjusted(-10, -10, 10, 10));
            // The line's row: the most ink in a stretch of the line just right of the label.
            int lineY = -1;
            int most = 0;
            // Rows from the label's top to one label height below its bottom are searched, as the
            // dotted line may sit on the text's baseline or under it.
            for (int y = box.top(); y <= box.bottom() + box.height(); ++y) {
                int count = 0;
                // The stretch runs from 20 to 40 points right of the label, about 83 to 167
                // pixels; on ties the first, highest row is kept.
                for (int x = box.right() + int(20 * scale); x < box.right() + int(40 * scale); ++x)
                    count += inked(x, y) ? 1 : 0;
                if (count > most) {
                    most = count;
                    lineY = y;
                }
            }
            // More than 4 points of ink, 16 pixels, in that stretch marks a line rather than a
            // stray glyph.
            ASSERT_GT(most, int(4 * scale)) << "no dotted line right of the label";
            // Where it begins: followed leftwards along its row over the gaps
            // between its dots (a letter's tail above it is no part of it).
            const int gap = int(4 * scale);
            // Stepping left from the stretch's start, any inked pixel on the row moves the start
            // there, over at most 16 pixels, which spans the gaps between dots.
            int lineStart = box.right() + int(20 * scale);
            for (int x = lineStart; x >= lineStart - gap && x > 0; --x) {
                if (inked(x, lineY))
                    lineStart = x;
            }
            // Had the line reached under the label, its start would lie at or left of the label's
            // right edge.
            EXPECT_GT(lineStart, box.right()) << "the line begins under the label";
        }
        // The date reads on one line: its year and its time on one row.
        const auto wordTop = [&](const QString& pattern) {
            // The first such word below the block's top: the table above may hold dates too.
            const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>") + pattern
                                          + QStringLiteral("</word>"));
            // Matches come in text order; the first whose top, in raster pixels, lies at or below
            // the block's top gives its top in points, else -1.
            for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
                if (m.captured(1).toDouble() * scale >= block.top())
                    return m.captured(1).toDouble();
            }
            return -1.0;
        };
        // The date follows the system's locale: "15 Dec 2026," or "15.12.26".
        // The year of today or of yesterday: the day may have turned since the page was drawn.
        const QString year = QString::number(QDate::currentDate().year());
        const QString yearBefore = QString::number(QDate::currentDate().addDays(-1).year());
        const double yearTop = wordTop(QStringLiteral("((%1|%3),?|[0-9]{1,2}[./-][0-9]{1,2}[./-](%1|%2|%3|%4))")
                                           .arg(year, year.right(2), yearBefore, yearBefore.right(2)));
        const double timeTop = wordTop(QStringLiteral("[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?"));
        ASSERT_GT(yearTop, 0.0) << boxes.toStdString();
        ASSERT_GT(timeTop, 0.0) << boxes.toStdString();
        // Tops within one point mean the date and the time were laid out on one row, not wrapped.
        EXPECT_NEAR(yearTop, timeTop, 1.0);
        // The kept picture is the label block widened by 150 points to the right, enough to show
        // the dotted lines.
        EXPECT_TRUE(page.copy(block.adjusted(0, 0, int(150 * scale), 0))
                        .save(test::TestOutputDir() + QLatin1Char('/') + QLatin1String(c.picture)));
    }
    gCurrentLanguageId = 9;
    group->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ReportPageTest, OnScreenTheReportFillsItsViewsCanvasInEnglishAndGerman)
{
    const auto group = ImportGroup();
    const auto report = FullReport(*group);
    ASSERT_TRUE(report);
    // Unlinked: nothing to draw on.
    EXPECT_FALSE(group->Object(2)->UpdateScreen());
    group->LinkObjects(nullptr, nullptr, nullptr, &view, nullptr, nullptr);
    QDir().mkpath(test::TestOutputDir());
    for (const auto& [language, name] : QList<std::pair<qint32, QString>>{{9, QStringLiteral("report-screen.png")},
                                                                           {1031, QStringLiteral("report-screen-de.png")}}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        // The drawing lands in the canvas's picture box, read back just below.
        EXPECT_TRUE(group->Object(2)->UpdateScreen());
        const QImage picture = canvas.picBox();
        ASSERT_FALSE(picture.isNull());
        EXPECT_LT(picture.width(), picture.height());
        // The grey page around the white content.
        EXPECT_EQ(QColor(picture.pixel(3, 3)), QColor(242, 242, 242));
        EXPECT_TRUE(picture.save(test::TestOutputDir() + QLatin1Char('/') + name));
    }
    gCurrentLanguageId = 9;
    // A screen pass asked for as 0 also hands its picture over.
    canvas.ClearPicture();
    EXPECT_TRUE(report->Draw(canvas, ctrlGCanvas::kTargetScreen));
    EXPECT_FALSE(canvas.picBox().isNull());
    EXPECT_EQ(QColor(canvas.picBox().pixel(3, 3)), QColor(242, 242, 242));
    // Screen drawing does not open the table options either.
    EXPECT_EQ(editor->Opened, 0);
    group->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ReportPageTest, ReportsStandAfterTheirGraphAndComeWithNewGroupsByOption)
{
    // With the option off, the imported group holds three objects: the graph, the index list and
    // the table.
    App().Opts().Import_AutoCreateReportTab(false);
    const auto group = ImportGroup();
    ASSERT_EQ(group->ObjectCount(), 3);
    EXPECT_EQ(group->Object(1)->ObjectType(), clsDataGroupObject::TypeIndexList);
    EXPECT_EQ(group->Object(2)->ObjectType(), clsDataGroupObject::TypeTable);
    const std::shared_ptr<clsGraph> graph = group->Object(0)->Graph();
    qint32 first = -1;
    // A report for a graph in the group goes right after it at 1, so the second report pushes the
    // first one to 2.
    group->CreateReport(graph, first);
    qint32 second = -1;
    group->CreateReport(graph, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    const auto newer = ReportOf(*group, 1);
    const auto older = ReportOf(*group, 2);
    ASSERT_TRUE(newer && older);
    EXPECT_NE(newer, older);
    // Each report's owner is the object at its own position, so the shift updated what they point
    // to.
    EXPECT_EQ(newer->OwnerDataGroupObject(), group->Object(1).get());
    EXPECT_EQ(older->OwnerDataGroupObject(), group->Object(2).get());
    EXPECT_EQ(newer->Graph(), graph);
    EXPECT_TRUE(group->Object(1)->CanBeRemoved());
    EXPECT_EQ(group->Object(1)->TabCaption(), QStringLiteral("Report"));
    // A graph not in the group: at the end.
    qint32 outside = -1;
    // A graph outside the group has no position to follow, so its report is appended.
    group->CreateReport(std::make_shared<clsGraph>(), outside);
    EXPECT_EQ(outside, group->ObjectCount() - 1);

    // With the option a new group holds a report after the index list.
    App().DataGroupList()->Master_ClearSession();
    App().DataPointList()->Master_ClearSession();
    App().DataFileList()->Master_ClearSession();
    App().Opts().Import_AutoCreateReportTab(true);
    const auto automatic = ImportGroup();
    QList<qint32> types;
    for (qint32 i = 0; i < automatic->ObjectCount(); ++i)
        types << automatic->Object(i)->ObjectType();
    // With the option on, the report stands at position 2, after the index list, and moves the
    // table to 3.
    EXPECT_EQ(types, (QList<qint32>{1, 5, 3, 2}));
    EXPECT_EQ(automatic->Object(3)->TabCaption(), QStringLiteral("Series Values Table"));
}

TEST_F(ReportPageTest, AReloadedReportFindsItsGraphAndAReportWithoutOneStillDraws)
{
    const auto group = ImportGroup();
    const auto report = FullReport(*group);
    ASSERT_TRUE(report);
    // A value other than the default, so reading it back shows it survived the reload.
    report->SignatureLocation(8);
    pugi::xml_document document;
    // The group is written under Root; the report at position 2 appears as DGO_000002 under
    // DataGroupObjects, holding a DGO_Report element of type DataReport.
    group->XML_Save(document.append_child("Root"), QStringLiteral("DG_000000"));
    const pugi::xml_node reportElement =
        document.first_child().first_child().child("DataGroupObjects").child("DGO_000002");
    EXPECT_STREQ(reportElement.attribute("Type").value(), "DGO_Report");
    EXPECT_STREQ(reportElement.attribute("CanBeRemoved").value(), "-1");
    EXPECT_STREQ(reportElement.first_child().name(), "DGO_Report");
    EXPECT_STREQ(reportElement.first_child().attribute("Type").value(), "DataReport");

    // The table's size is kept to compare with the one rebuilt after loading.
    const qint32 rows = report->Table()->CellRows();
    const qint32 cols = report->Table()->CellCols();
    ASSERT_GT(rows, 1);
    const QString path = dir.filePath(QStringLiteral("report.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    // The session is cleared so that the loaded group is group 0 and no objects from before
    // remain.
    App().ClearSession();
    QString message;
    ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    const auto loaded = Group(0);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->ObjectCount(), 4);
    const auto reloaded = ReportOf(*loaded, 2);
    ASSERT_TRUE(reloaded);
    // The reloaded report points at the loaded group's graph, found again by its object's
    // position.
    EXPECT_EQ(reloaded->Graph(), loaded->Object(0)->Graph());
    EXPECT_EQ(reloaded->OwnerDataGroupObject(), loaded->Object(2).get());
    EXPECT_EQ(reloaded->SignatureLocation(), 8);
    EXPECT_TRUE(reloaded->ShowTable());
    // Drawn on the report view, the table is built again from the graph.
    loaded->LinkObjects(nullptr, nullptr, nullptr, &view, nullptr, nullptr);
    // Drawing rebuilds the table from the graph, to the same size as before saving.
    EXPECT_TRUE(loaded->Object(2)->UpdateScreen());
    EXPECT_TRUE(reloaded->Table()->ContentBuilt());
    EXPECT_EQ(reloaded->Table()->CellRows(), rows);
    EXPECT_EQ(reloaded->Table()->CellCols(), cols);
    EXPECT_EQ(editor->Opened, 0);

    // A report of a second graph whose object the group then drops.
    auto second = std::make_shared<clsGraph>();
    qint32 index = -1;
    // The second graph's object goes into the group and its position into index.
    auto secondObject = loaded->AddObject(clsDataGroupObject::TypeGraph, second, true, nullptr, index);
    second->Init(loaded.get(), 1, secondObject.get(), nullptr);
    qint32 reportIndex = -1;
    // The report's position is written to reportIndex and used to find it just below.
    loaded->CreateReport(second, reportIndex);
    const auto orphan = ReportOf(*loaded, reportIndex);
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->Graph(), second);
    // The second graph's object is made current so that RemoveSelectedObject drops it.
    loaded->CurrentObjectIndex(index);
    ASSERT_TRUE(loaded->RemoveSelectedObject());
    // The removed object stays current until another is chosen.
    loaded->CurrentObjectIndex(0);
    // With the test's own references gone too, the report's graph reads null: the report does not
    // keep its graph alive.
    second.reset();
    secondObject.reset();
    EXPECT_EQ(orphan->Graph(), nullptr);
    // The orphan's object is searched by its report, since removing the graph's object may have
    // shifted positions.
    const auto orphanObject = std::find_if(
        loaded->Objects().begin(), loaded->Objects().end(),
        [&orphan](const auto& object) { return object->Report() == orphan; });
    ASSERT_NE(orphanObject, loaded->Objects().end());
    // A report without a graph still draws a picture on the canvas.
    EXPECT_TRUE((*orphanObject)->UpdateScreen());
    EXPECT_FALSE(canvas.picBox().isNull());
    loaded->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    pugi::xml_document orphanDocument;
    const pugi::xml_node orphanElement =
        orphan->XML_Save(orphanDocument.append_child("Root"), QStringLiteral("DGO_Report"));
    // A report without a graph saves -1 as its graph's object index.
    EXPECT_STREQ(orphanElement.child_value("GraphDataGroupObjectIndex"), "-1");
}
