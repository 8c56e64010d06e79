// The time-consolidation view driven offscreen over builder files imported as
// a user imports them: the two tick lists, the analysis after each tick, the
// results table and the plot, resizes, the session clear and the table's menu.
#include "analyses/TickListGrid.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "drawing/modCanvas.h"
#include "settings/clsApplicationOptions.h"
#include "series/clsSeriesPoint.h"
#include "support/PopupResponder.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"
#include "TimeConsolidationTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace sorvala::test {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kAmber(255, 196, 0);

class TimeConsolidationGui : public ShearSession {
protected:
    // The built-in series colours of a started program; the earlier ones come back after.
    void SetUp() override
    {
        ShearSession::SetUp();
        for (qint32 i = 0; i < 24; ++i)
            m_SavedColours.append(App().Opts().SeriesColour(i));
        App().Opts().ResetDefaultSeriesColours();
    }
    void TearDown() override
    {
        for (qint32 i = 0; i < m_SavedColours.size(); ++i)
            App().Opts().SeriesColour(i, m_SavedColours[i]);
        ShearSession::TearDown();
    }
    QList<qint32> m_SavedColours;

    // Two instantaneous tests in two groups (locus 1 + 0.5σ and another one),
    // three timed tests out of time order; one timed point lies beyond 20 kPa.
    void ImportSession()
    {
        // The pre-shear lies below the locus, so both Mohr circles exist.
        const QString a = InstantaneousFile(QStringLiteral("inst-a"), LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}),
                                            {9.0F, 5.0F}, QStringLiteral("Shear Cell 9kPa"),
                                            QStringLiteral("25 mm Vessel"));
        const QString b = InstantaneousFile(QStringLiteral("inst-b"), LocusPoints(0.8F, 0.6F, {2.0F, 3.0F, 4.0F}),
                                            {6.0F, 4.5F}, QStringLiteral("Shear Cell 6kPa"));
        const QString t1 = TimedFile(QStringLiteral("t-7200"), {{2.0F, 2.5F}, {9.0F, 6.0F}, 7200});
        // 90 s sorts first only when the times are compared as numbers.
        const QString t2 = TimedFile(QStringLiteral("t-90"), {{4.0F, 3.2F}, {9.0F, 6.0F}, 90});
        const QString t3 = TimedFile(QStringLiteral("t-86400"), {{30.0F, 16.5F}, {9.0F, 6.0F}, 86400});
        ASSERT_TRUE(ImportAll({a, b, t1, t2, t3}));
    }

    static QPoint CellCentre(const KeyedGrid& grid, qint32 row, qint32 column)
    {
        return grid.visualRect(grid.model()->index(row - 1, column - 1)).center();
    }
    static void Click(TickListGrid& grid, qint32 row, qint32 column)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
    }
    static void DoubleClick(TickListGrid& grid, qint32 row, qint32 column)
    {
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
    }
    // The row of the list whose "Cons. Time (s)" text is that.
    static qint32 RowOfSeconds(const TickListGrid& grid, const QString& seconds)
    {
        for (qint32 r = 1; r <= grid.Rows(); ++r)
            if (grid.CellText(r, 10).toString() == seconds)
                return r;
        return 0;
    }
    static qint32 RowOfGroupWithVessel(const TickListGrid& grid)
    {
        for (qint32 r = 1; r <= grid.Rows(); ++r)
            if (grid.CellText(r, 9).toString() == QLatin1String("25 mm Vessel"))
                return r;
        return 0;
    }
    static void Save(QWidget& widget, const QString& name)
    {
        QDir().mkpath(TestOutputDir());
        EXPECT_TRUE(widget.grab().save(TestOutputDir() + QStringLiteral("/") + name));
    }
};

TEST_F(TimeConsolidationGui, ListsTicksTableAndPlot)
{
    ImportSession();
    ctrlTimeConsolidation view;
    view.resize(900, 760);
    view.show();
    QApplication::processEvents();
    // First display: nothing ticked.
    EXPECT_EQ(view.MessageLabel()->text(), QStringLiteral("Please select an Instantaneouos Shear Cell Test"));
    view.UpdateTimerConsolidation();
    TickListGrid& inst = *view.InstantaneousList();
    TickListGrid& timed = *view.TimedList();
    ASSERT_EQ(inst.Rows(), 2);
    ASSERT_EQ(timed.Rows(), 3);
    // Rows in ascending consolidation time, numbered after sorting.
    const QStringList seconds = {timed.CellText(1, 10).toString(), timed.CellText(2, 10).toString(),
                                 timed.CellText(3, 10).toString()};
    EXPECT_EQ(seconds, (QStringList{"90", "7200", "86400"}));
    for (qint32 r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(timed.CellText(r, 1).toString(), QString::number(r) + QStringLiteral("."));
        EXPECT_EQ(timed.CellIcon(r, 1), TickListGrid::kIconUnticked);
        EXPECT_FALSE(timed.CellText(r, 3).toString().isEmpty());
    }
    // Each instantaneous row names its own group; an instantaneous test has no time.
    EXPECT_NE(inst.CellText(1, 4).toString(), inst.CellText(2, 4).toString());
    EXPECT_EQ(inst.CellText(1, 10).toString(), QStringLiteral("0"));
    const qint32 instRow = RowOfGroupWithVessel(inst);
    ASSERT_GE(instRow, 1);
    EXPECT_EQ(inst.CellForeColor(instRow, 9), kBlue) << "one vessel";

    // A press on column 1 ticks, a double-click elsewhere unticks; each runs once.
    const qint32 runs = view.RunCount();
    Click(inst, instRow, 1);
    EXPECT_EQ(inst.CellIcon(instRow, 1), TickListGrid::kIconTicked);
    EXPECT_EQ(inst.SelectedRows(), (QList<qint32>{instRow}));
    EXPECT_EQ(view.RunCount(), runs + 1);
    EXPECT_EQ(view.MessageLabel()->text(),
              QStringLiteral("Please select at least one Timed Consolidation Shear Cell Test"));
    DoubleClick(inst, instRow, 5);
    EXPECT_EQ(inst.CellIcon(instRow, 1), TickListGrid::kIconUnticked);
    EXPECT_TRUE(inst.SelectedRows().isEmpty());
    EXPECT_EQ(view.RunCount(), runs + 2);
    // A press on another column does nothing.
    Click(inst, instRow, 5);
    EXPECT_EQ(inst.CellIcon(instRow, 1), TickListGrid::kIconUnticked);
    EXPECT_EQ(view.RunCount(), runs + 2);

    // One instantaneous and two timed ticks fill the table.
    Click(inst, instRow, 1);
    const qint32 row7200 = RowOfSeconds(timed, QStringLiteral("7200"));
    const qint32 row86400 = RowOfSeconds(timed, QStringLiteral("86400"));
    Click(timed, row7200, 1);
    Click(timed, row86400, 1);
    EXPECT_EQ(view.Message(), QString());
    const KeyedGrid& table = *view.ResultsGrid();
    ASSERT_EQ(table.Columns(), 13);
    ASSERT_EQ(table.Rows(), 3);
    EXPECT_EQ(table.ColumnHeader(10), QStringLiteral("AIF, \u00BA"));
    EXPECT_TRUE(table.CellText(2, 2).toString().startsWith(QStringLiteral("Time Consolidated Shear Cell (")));
    // Timed row: MPS and MCS taken over grey on light grey, FF its own in blue.
    for (qint32 column : {6, 7, 10}) {
        EXPECT_EQ(table.CellForeColor(2, column), QColor(128, 128, 128)) << column;
        EXPECT_EQ(table.CellBackColor(2, column), QColor(242, 242, 242)) << column;
        EXPECT_EQ(table.CellText(2, column), table.CellText(1, column)) << column;
    }
    EXPECT_EQ(table.CellForeColor(2, 8), kBlue);
    EXPECT_EQ(table.CellForeColor(1, 8), QColor(Qt::black));
    EXPECT_EQ(table.ColumnFormat(5), QStringLiteral("3SF"));
    EXPECT_EQ(table.CellFormattedText(2, 5), QStringLiteral("4.85")) << "UYS of the point 0.5 above the locus";
    // The worked example, the 7200 s test 0.5 above the locus 1 + 0.5 sigma:
    // its cohesion 1.5 reads with the zero of its third figure.
    EXPECT_FLOAT_EQ(table.CellText(2, 4).toFloat(), 1.5F);
    EXPECT_EQ(table.CellFormattedText(2, 4), QStringLiteral("1.50")) << "cohesion 0.5 + 1";
    EXPECT_NEAR(table.CellText(2, 5).toDouble(), 4.854102, 1e-5);
    // Every number cell reads with three significant figures, every integer
    // digit kept: e = floor(log10 |x|) gives 2 - e decimals below 100, none
    // from 100 up, and 0 reads "0".
    for (qint32 r = 1; r <= table.Rows(); ++r) {
        for (qint32 c = 4; c <= 13; ++c) {
            const QVariant value = table.CellText(r, c);
            if (value.typeId() == QMetaType::QString)
                continue;
            const double x = value.toDouble();
            const int e = x == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
            const QString expected = x == 0.0 ? QStringLiteral("0") : QString::number(x, 'f', std::max(0, 2 - e));
            EXPECT_EQ(table.CellFormattedText(r, c), expected) << "row " << r << " column " << c << " value " << x;
        }
    }
    {
        ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(KeyedGrid::FormatNumber(4.85410, QStringLiteral("3SF")), QStringLiteral("4,85"));
    }
    EXPECT_EQ(KeyedGrid::FormatNumber(32.8767, QStringLiteral("3SF")), QStringLiteral("32.9"));
    EXPECT_EQ(KeyedGrid::FormatNumber(0.5, QStringLiteral("3SF")), QStringLiteral("0.500"));

    // The plot: square, the first Mohr circle's colour at its top, loci that
    // stop at 20 kPa and an upright legend.
    view.Tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    const QImage& image = view.GraphImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    clsSeries* i = inst.RowSeries(instRow);
    ASSERT_TRUE(i && i->SCMohr1Done() && i->SCMohr2Done());
    EXPECT_GT(i->MPS(), 0.0F);
    const double m = view.ScaleMaximum();
    const double scale = image.width() / m;
    const auto pixel = [&](double x, double y) { return QPoint(int(std::lround(x * scale)), int(std::lround(image.height() - y * scale))); };
    const QRgb c0 = ctrlTimeConsolidation::GraphColour(0);
    const auto near = [&](QPoint at, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = at + QPoint(dx, dy);
                if (image.rect().contains(q) && image.pixel(q) == colour)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(near(pixel(i->SCCenterX1(), i->SCRad1()), c0)) << "top of circle 1";
    // The moved locus of the 86400 s test (0.5 above) is drawn at 15 kPa, not at 25.
    clsSeries* far = timed.RowSeries(row86400);
    ASSERT_TRUE(far);
    const QRgb cFar = ctrlTimeConsolidation::GraphColour(2);
    EXPECT_TRUE(near(pixel(15.0, 1.0 + 0.5 * 15.0 + far->TC_CohesionOffset()), cFar));
    EXPECT_FALSE(near(pixel(25.0, 1.0 + 0.5 * 25.0 + far->TC_CohesionOffset()), cFar));
    // Legend row 0 lies at the top; its text's ink starts near the top too.
    int inkTop = -1;
    for (int y = 0; y < image.height() / 2 && inkTop < 0; ++y)
        for (int x = 30; x < 70; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                inkTop = y;
                break;
            }
    EXPECT_GE(inkTop, 4);
    EXPECT_LE(inkTop, 14);
    EXPECT_EQ(ctrlTimeConsolidation::GraphColour(25), ctrlTimeConsolidation::GraphColour(1));
    EXPECT_NE(ctrlTimeConsolidation::GraphColour(1), ctrlTimeConsolidation::GraphColour(2));
    qint32 index = 49;
    EXPECT_EQ(ctrlTimeConsolidation::GraphColour(1), QColorFromColour(App().Colour(index)).rgb());
    Save(view, QStringLiteral("time-consolidation-en-graph.png"));

    // A panel twice as wide as high centres the square plot.
    QWidget* panel = view.GraphPanel();
    view.resize(2 * panel->height() + 40, view.height());
    QApplication::processEvents();
    const QRect square = view.GraphCanvas()->geometry();
    EXPECT_EQ(square.height(), panel->height());
    EXPECT_LE(std::abs(square.left() - (panel->width() - square.right() - 1)), 1);

    // Fifty resize events run the analysis a few times only.
    const qint32 before = view.RunCount();
    for (qint32 k = 0; k < 50; ++k)
        view.resize(800 + k, 700 + k);
    QApplication::processEvents();
    EXPECT_GE(view.RunCount(), before + 1);
    EXPECT_LE(view.RunCount(), before + 3);
    EXPECT_EQ(table.Rows(), 3);

    // Clearing the session empties everything; later resizes compute nothing.
    view.Master_ClearSession();
    EXPECT_EQ(inst.Rows(), 0);
    EXPECT_EQ(timed.Rows(), 0);
    EXPECT_EQ(table.Rows(), 0);
    EXPECT_TRUE(view.GraphImage().isNull());
    ClearSession();
    const qint32 calculations = view.CalculationCount();
    view.resize(820, 700);
    QApplication::processEvents();
    EXPECT_EQ(view.CalculationCount(), calculations);
    EXPECT_TRUE(view.GraphImage().isNull());
}

// A resize while the Table tab shows (the window maximised there, say) reaches
// the graph too: choosing Graph afterwards shows it drawn at the panel's new
// size, a square of the panel's height, not the old small one in a corner.
TEST_F(TimeConsolidationGui, TheGraphFollowsAResizeMadeWhileTheTableShows)
{
    ImportSession();
    for (const qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        ctrlTimeConsolidation view;
        view.resize(900, 760);
        view.show();
        QApplication::processEvents();
        view.UpdateTimerConsolidation();
        TickListGrid& inst = *view.InstantaneousList();
        TickListGrid& timed = *view.TimedList();
        Click(inst, RowOfGroupWithVessel(inst), 1);
        Click(timed, RowOfSeconds(timed, QStringLiteral("7200")), 1);
        ASSERT_EQ(view.Message(), QString());
        QApplication::processEvents();
        const QSize before = view.GraphImage().size();
        ASSERT_FALSE(before.isEmpty());

        struct Case {
            const char* label;
            QSize size;
        };
        const Case cases[] = {{"larger", QSize(1400, 1100)}, {"smaller", QSize(820, 700)}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            view.Tabs()->setCurrentIndex(1);
            QApplication::processEvents();
            view.resize(c.size);
            QApplication::processEvents();
            view.Tabs()->setCurrentIndex(0);
            QApplication::processEvents();
            QWidget* panel = view.GraphPanel();
            const QRect square = view.GraphCanvas()->geometry();
            EXPECT_EQ(square.height(), panel->height());
            EXPECT_EQ(square.width(), panel->height());
            // What the canvas shows is the graph drawn at its size.
            EXPECT_EQ(view.GraphImage().size(), square.size());
            EXPECT_FALSE(view.GraphImage().isNull());
        }
        EXPECT_NE(view.GraphImage().size(), before);
        Save(view, language == 9 ? QStringLiteral("time-consolidation-after-table-resize.png")
                                 : QStringLiteral("time-consolidation-after-table-resize-de.png"));
    }
    gCurrentLanguageId = 9;
}

// Every legend entry's time keeps clear of its name, in English and German:
// in each entry's row the time's ink lies left of the names' column, a few
// columns before it stay blank, and the name's ink begins in it.
TEST_F(TimeConsolidationGui, TheLegendsTimesKeepClearOfTheirNames)
{
    const QString inst = InstantaneousFile(QStringLiteral("inst"), LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 6.0F, 7.5F}),
                                           {9.0F, 5.0F});
    const QString hour = TimedFile(QStringLiteral("timed-1h"), {{2.0F, 2.5F}, {9.0F, 6.0F}, 3600});
    const QString day = TimedFile(QStringLiteral("timed-24h"), {{3.0F, 3.2F}, {9.0F, 6.0F}, 86400});
    ASSERT_TRUE(ImportAll({inst, hour, day}));
    ScopedTextTables textTables;
    for (const qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        ctrlTimeConsolidation view;
        view.resize(900, 760);
        view.show();
        QApplication::processEvents();
        view.UpdateTimerConsolidation();
        ASSERT_EQ(view.InstantaneousList()->Rows(), 1);
        ASSERT_EQ(view.TimedList()->Rows(), 2);
        Click(*view.InstantaneousList(), 1, 1);
        Click(*view.TimedList(), 1, 1);
        Click(*view.TimedList(), 2, 1);
        ASSERT_EQ(view.ResultsGrid()->Rows(), 3);
        view.Tabs()->setCurrentIndex(0);
        QApplication::processEvents();
        const QImage& image = view.GraphImage();
        ASSERT_FALSE(image.isNull());
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(7.0);
        const double rowHeight = QFontMetricsF(font, &image).height() * 1.2;
        const int names = static_cast<int>(std::lround(view.LegendNameLeft()));
        // Text ink: dark grey to black (the plot's lines are coloured).
        const auto ink = [&](int top, int left, int right) {
            for (int y = top; y < top + static_cast<int>(rowHeight) && y < image.height(); ++y)
                for (int x = std::max(left, 0); x < right && x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::max({c.red(), c.green(), c.blue()}) < 150)
                        return true;
                }
            return false;
        };
        for (qint32 k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const int top = static_cast<int>(5.0 + k * rowHeight);
            EXPECT_TRUE(ink(top, 30, names - 3)) << "the time";
            EXPECT_FALSE(ink(top, names - 3, names)) << "the gap before the name at " << names;
            EXPECT_TRUE(ink(top, names, names + 30)) << "the name";
        }
        if (language == 1031)
            Save(view, QStringLiteral("time-consolidation-de-legend.png"));
    }
}

// Equal times keep the session order, every row keeps its own series beside
// its texts, and a second refill shows the same list.
TEST_F(TimeConsolidationGui, RefillOrderAndRowSeries)
{
    const QString late = TimedFile(QStringLiteral("t-600-first"), {{2.0F, 2.5F}, {9.0F, 6.0F}, 600});
    const QString early = TimedFile(QStringLiteral("t-90"), {{4.0F, 3.2F}, {9.0F, 6.0F}, 90});
    const QString tie = TimedFile(QStringLiteral("t-600-second"), {{3.0F, 2.9F}, {9.0F, 6.0F}, 600});
    ASSERT_TRUE(ImportAll({late, early, tie}));
    ctrlTimeConsolidation view;
    view.resize(900, 760);
    view.show();
    QApplication::processEvents();
    view.UpdateTimerConsolidation();
    const TickListGrid& timed = *view.TimedList();
    ASSERT_EQ(timed.Rows(), 3);

    const auto snapshot = [&timed]() {
        QStringList cells;
        for (qint32 r = 1; r <= timed.Rows(); ++r)
            for (qint32 c = 1; c <= timed.Columns(); ++c)
                cells.append(timed.CellText(r, c).toString());
        return cells;
    };
    // The session's series in order, group by group: ties follow it.
    QList<const clsSeries*> sessionOrder;
    const auto groups = App().DataGroupList();
    for (qint32 g = 0; g < groups->DataGroupCount(); ++g)
        if (clsGraph* graph = groups->DataGroup(g)->GetMainGraph())
            for (const auto& series : graph->SeriesList().SeriesCollection())
                sessionOrder.append(series.get());
    const struct {
        qint32 row;
        const char* seconds;
    } expected[] = {{1, "90"}, {2, "600"}, {3, "600"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(timed.CellText(e.row, 10).toString(), QString::fromLatin1(e.seconds));
        EXPECT_EQ(timed.CellText(e.row, 1).toString(), QString::number(e.row) + QStringLiteral("."));
        const clsSeries* series = timed.RowSeries(e.row);
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(timed.CellText(e.row, 6).toString(), series->SeriesName());
        const KeyedCollection<clsDataFile> files = series->DataFileList();
        ASSERT_EQ(files.Count(), 1);
        EXPECT_EQ(QString::number(files.Item(1)->TC_Seconds()), timed.CellText(e.row, 10).toString());
    }
    const qsizetype tieFirst = sessionOrder.indexOf(timed.RowSeries(2));
    ASSERT_GE(tieFirst, 0);
    EXPECT_LT(tieFirst, sessionOrder.indexOf(timed.RowSeries(3)));

    const QStringList first = snapshot();
    view.UpdateTimerConsolidation();
    EXPECT_EQ(snapshot(), first);
    EXPECT_TRUE(timed.isVisible());
}

// The list's texts come from the files at every refill: times read as the
// user's words in any locale, and a header changed between two refills shows
// at the second; nothing else of the list moves.
TEST_F(TimeConsolidationGui, RefillsShowTimesAndChangedHeaderTexts)
{
    const QString minutes = TimedFile(QStringLiteral("t-90"), {{4.0F, 3.2F}, {9.0F, 6.0F}, 90});
    const QString tens = TimedFile(QStringLiteral("t-600"), {{2.0F, 2.5F}, {9.0F, 6.0F}, 600});
    const QString hours = TimedFile(QStringLiteral("t-7200"), {{3.0F, 2.9F}, {9.0F, 6.0F}, 7200});
    ASSERT_TRUE(ImportAll({hours, minutes, tens}));
    ctrlTimeConsolidation view;
    view.resize(900, 760);
    view.show();
    QApplication::processEvents();
    const TickListGrid& timed = *view.TimedList();
    const auto cells = [&timed]() {
        QStringList texts;
        for (qint32 r = 1; r <= timed.Rows(); ++r)
            for (qint32 c = 1; c <= timed.Columns(); ++c)
                texts.append(timed.CellText(r, c).toString() + QLatin1Char('|') + timed.CellKey(r, c)
                             + QLatin1Char('|') + timed.CellToolTip(r, c));
        return texts;
    };
    struct Row {
        const char* seconds;
        const char* shown;
    };
    const Row rows[] = {{"90", "1 minutes 30 seconds"}, {"600", "10 minutes"}, {"7200", "2 hours"}};
    QStringList english;
    for (const char* locale : {"en_US", "de_DE", "en_US"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped{QLocale(QString::fromLatin1(locale))};
        view.UpdateTimerConsolidation();
        ASSERT_EQ(timed.Rows(), 3);
        for (qint32 r = 1; r <= 3; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(timed.CellText(r, 10).toString(), QString::fromLatin1(rows[r - 1].seconds));
            EXPECT_EQ(timed.CellText(r, 3).toString(), QString::fromLatin1(rows[r - 1].shown));
            EXPECT_EQ(timed.CellText(r, 5).toString(), QStringLiteral("Shear Cell Timed"));
            EXPECT_EQ(timed.CellText(r, 7).toString(), QStringLiteral("1"));
            EXPECT_EQ(timed.CellText(r, 8).toString(), QStringLiteral("Microcrystalline cellulose / B-2023-04"));
        }
        if (english.isEmpty())
            english = cells();
        EXPECT_EQ(cells(), english);
    }

    // The material of the 600 s test changes between two refills.
    clsSeries* changed = timed.RowSeries(2);
    ASSERT_NE(changed, nullptr);
    const KeyedCollection<clsDataFile> files = changed->DataFileList();
    ASSERT_EQ(files.Count(), 1);
    DataFileFront front = files.Item(1)->Front();
    front.Header.Material = QStringLiteral("  Lactose") + QString(40, QLatin1Char(' '));
    files.Item(1)->Front(front);
    view.UpdateTimerConsolidation();
    QStringList expected = english;
    const qint32 columns = timed.Columns();
    expected[columns + 7] = QStringLiteral("Lactose / B-2023-04||");
    EXPECT_EQ(cells(), expected);
}

TEST_F(TimeConsolidationGui, TableMenuInFourLanguagesAndScreenshots)
{
    ImportSession();
    struct Language {
        qint32 id;
        const char* tag;
        QString caption;
        QLocale locale;
    };
    const Language languages[] = {
        {9, "en", QStringLiteral("Export Data to Excel"), QLocale(QLocale::English, QLocale::UnitedStates)},
        {1031, "de", QStringLiteral("Daten nach Excel exportieren"), QLocale(QLocale::German, QLocale::Germany)},
        {1036, "fr", QStringLiteral("Exporter les donn\u00E9es vers Excel"), QLocale(QLocale::French, QLocale::France)},
        {3082, "es", QStringLiteral("Exportar datos a Excel"), QLocale(QLocale::Spanish, QLocale::Spain)},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.tag);
        ScopedLocale locale(language.locale);
        gCurrentLanguageId = language.id;
        ctrlTimeConsolidation view;
        view.resize(900, 760);
        view.show();
        view.UpdateTimerConsolidation();
        TickListGrid& inst = *view.InstantaneousList();
        const qint32 instRow = RowOfGroupWithVessel(inst);
        ASSERT_GE(instRow, 1);
        Click(inst, instRow, 1);
        Click(*view.TimedList(), RowOfSeconds(*view.TimedList(), QStringLiteral("7200")), 1);
        view.Tabs()->setCurrentIndex(1);
        QApplication::processEvents();
        KeyedGrid& table = *view.ResultsGrid();
        ASSERT_EQ(table.Rows(), 2);
        if (language.id == 1031) {
            EXPECT_EQ(table.CellFormattedText(2, 5), QStringLiteral("4,85"));
        }

        // A left press pops nothing up; a right press shows the menu.
        ScopedPopupResponder popups;
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, CellCentre(table, 1, 4));
        EXPECT_TRUE(popups->ShownMenus().isEmpty());
        popups->Expect(QString());
        QTest::mousePress(table.viewport(), Qt::RightButton, {}, CellCentre(table, 1, 4));
        QTest::mouseRelease(table.viewport(), Qt::RightButton, {}, CellCentre(table, 1, 4));
        ASSERT_EQ(popups->ShownMenus().size(), 1);
        const PopupResponder::Shown& shown = popups->ShownMenus().first();
        EXPECT_EQ(shown.menuName, QStringLiteral("mnuTableOptions"));
        const PopupResponder::Item* item = shown.Find(QStringLiteral("mnuExportDataToExcel"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, language.caption);
        EXPECT_FALSE(item->enabled);
        Save(view, QStringLiteral("time-consolidation-%1-table.png").arg(QLatin1String(language.tag)));
    }
}


// Shears and pre-shears read at the peaks of their steps: a step without a
// peak gives no shear point. The instantaneous test's points at 5.25 and 40 kPa
// and the 600 s test's shear point are not available (the first two hold
// their normal stress, the last (0, 0)): the plot draws none of them, and its
// scale follows only what it draws, as a plot of the others alone.
TEST_F(TimeConsolidationGui, ThePlotDrawsAndScalesOnlyPointsWithAPlace)
{
    // A hump in the last samples of a step's torque, except in the shear
    // steps at the stresses left without one.
    const auto endPeaks = [](DataFileBuilder& b, const QList<float>& without) {
        for (qsizetype s = 0; s < b.dataSets().size(); ++s) {
            const auto& step = b.dataSets()[s];
            if (step.Samples.size() < 8)
                continue;
            if (step.DSType == 14
                && std::any_of(without.cbegin(), without.cend(), [&](float sigma) {
                       return std::fabs(step.Samples[0][4] - ShearHeadForce(sigma)) < 1e-3F;
                   }))
                continue;
            test::AddTorquePeakAtStepEnd(b, s);
        }
    };
    constexpr qint32 kFromPeaks = 2;
    clsApplicationOptions& options = App().Opts();
    const auto restore = qScopeGuard([shears = options.SC_ST_DerivedFrom(), preShears = options.SC_PS_DerivedFrom()] {
        qint32 updated = 0;
        QString axis;
        App().SetShearGraphDerivedData(1, shears, updated, axis);
        App().SetShearGraphDerivedData(2, preShears, updated, axis);
    });
    qint32 updated = 0;
    QString axis;
    App().SetShearGraphDerivedData(1, kFromPeaks, updated, axis);
    App().SetShearGraphDerivedData(2, kFromPeaks, updated, axis);
    DataFileBuilder inst = ShearCellTestFile(LocusPoints(1.0F, 0.5F, {3.0F, 4.5F, 5.25F, 6.0F, 7.5F, 40.0F}), {9.0F, 5.0F});
    inst.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell 9kPa.tzs");
    endPeaks(inst, {5.25F, 40.0F});
    DataFileBuilder hours = TimedShearCellTestFile({6.0F, 4.0F}, {9.0F, 6.0F}, 7200);
    hours.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell Timed.tzs");
    endPeaks(hours, {});
    ASSERT_TRUE(ImportAll({Write(QStringLiteral("inst"), inst),
                           TimedFile(QStringLiteral("t-600"), {{4.0F, 3.0F}, {9.0F, 6.0F}, 600}),
                           Write(QStringLiteral("t-7200"), hours)}));

    ctrlTimeConsolidation view;
    view.resize(900, 760);
    view.show();
    QApplication::processEvents();
    view.UpdateTimerConsolidation();
    ASSERT_EQ(view.InstantaneousList()->Rows(), 1);
    ASSERT_EQ(view.TimedList()->Rows(), 2);
    Click(*view.InstantaneousList(), 1, 1);
    Click(*view.TimedList(), 1, 1);
    Click(*view.TimedList(), 2, 1);
    view.Tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    clsSeries* i = view.InstantaneousList()->RowSeries(1);
    ASSERT_TRUE(i && i->SCMohr1Done());
    // Each timed test's shear point, in the list's order (by time).
    QList<std::shared_ptr<clsSeriesPoint>> results;
    for (qint32 row = 1; row <= 2; ++row)
        for (const auto& point : view.TimedList()->RowSeries(row)->PointCollection())
            if (point->SeriesPointType() == clsSeriesPoint::TypeShearTest) {
                results.append(point);
                break;
            }
    ASSERT_EQ(results.size(), 2);
    ASSERT_FALSE(results[0]->PointPlot_Available()) << "the 600 s test's shear point";
    ASSERT_TRUE(results[1]->PointPlot_Available());

    // The point at 40 kPa sets no scale.
    const double m = view.ScaleMaximum();
    EXPECT_GT(m, 0.0);
    EXPECT_LT(m, 40.0);
    const QImage& image = view.GraphImage();
    ASSERT_FALSE(image.isNull());
    const double scale = image.width() / m;
    const auto pixel = [&](double x, double y) {
        return QPoint(int(std::lround(x * scale)), int(std::lround(image.height() - y * scale)));
    };
    // Pixels of a colour within `reach` of a place, and anywhere below the legend.
    const auto near = [&](QPoint at, int reach, QRgb colour) {
        qint32 found = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (image.rect().contains(at + QPoint(dx, dy)) && image.pixel(at + QPoint(dx, dy)) == colour)
                    ++found;
        return found;
    };
    const auto belowLegend = [&](QRgb colour) {
        qint32 found = 0;
        for (int y = 60; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixel(x, y) == colour ? 1 : 0;
        return found;
    };
    const QRgb instant = ctrlTimeConsolidation::GraphColour(0);
    // The instantaneous test's dots stand where its placed points are, none
    // where the one at 5.25 kPa would put it (its shear at 0).
    EXPECT_GT(near(pixel(4.5, 3.575), 1, instant), 0);
    EXPECT_EQ(near(pixel(5.25, 0.0), 3, instant), 0);
    // The 600 s test draws nothing but its legend entry (no circle without a
    // place, no dot at (0, 0)); the two-hour test its dot and circle.
    EXPECT_EQ(belowLegend(ctrlTimeConsolidation::GraphColour(1)), 0);
    EXPECT_GT(near(pixel(results[1]->XValue_Shifted(), results[1]->YValue_Shifted()), 1,
                   ctrlTimeConsolidation::GraphColour(2)),
              0);
    Save(view, QStringLiteral("time-consolidation-unplaced.png"));
}

} // namespace
} // namespace sorvala::test
