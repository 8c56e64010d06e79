#include "analyses/ctrlTimeConsolidation.h"

#include "analyses/TickListGrid.h"
#include "analyses/modHopperDesign.h"
#include "datafile/clsDataFile.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "drawing/modCanvas.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "ui/modGeneralWidgets.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvala {

// The square plot area: it keeps the last drawing until it is cleared.
class TcGraphCanvas : public QWidget {
public:
    explicit TcGraphCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage Image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!Image.isNull())
            p.drawImage(0, 0, Image);
    }
};

namespace {

constexpr qint32 kTypeShearCell = 33;
constexpr qint32 kTypeTimed = 35;
constexpr qint32 kResultColumns = 13;
// Normal stress at which every drawn locus ends (kPa).
constexpr float kLocusEnd = 20.0F;
// The legend's columns in pixels: the times, the names at the least, and the
// room kept between a time and its name.
constexpr double kLegendTimeLeft = 30.0;
constexpr double kLegendNameLeft = 75.0;
constexpr double kLegendGap = 5.0;

const QColor kTcBlue(0, 0, 255);
const QColor kTcTakenOverText(128, 128, 128);
const QColor kTcTakenOverBack(242, 242, 242);
const QColor kTcWarningStrip(248, 202, 122);

struct TcListColumn {
    const char* key;
    const char* header;
};

const TcListColumn kTcListColumns[] = {
    {"_number", ""},
    {"_analysistype", "Analysis Type"},
    {"_timeconsolidation", "Cons. Time"},
    {"_datagroup", "From Data Group"},
    {"_program", "Program"},
    {"_seriesname", "Series Name"},
    {"_filecount", "File Count"},
    {"_materialbatch", "Material / Batch"},
    {"_vessel", "Vessel"},
    {"_timeconsolidationseconds", "Cons. Time (s)"},
};

// One list row before it is written: the series and what its cells show.
// The file lists are joined and counted as they are gathered, so no list
// outlives its row's gathering.
struct TcListEntry : TickListFileTexts {
    clsSeries* Series = nullptr;
    QString GroupName;
    float Seconds = 0.0F;
    bool HasFile = false;
};

// "[1]" and "[2]" of the text replaced by the values in one pass, so that a
// "[2]" in the first value (a test's name) stays as it is.
QString FillPlaceholdersOnce(const QString& text, const QString& first, const QString& second)
{
    QString filled;
    filled.reserve(text.size() + first.size() + second.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const bool placeholder = text[at] == u'[' && at + 2 < text.size() && text[at + 2] == u']'
                                 && (text[at + 1] == u'1' || text[at + 1] == u'2');
        if (!placeholder) {
            filled += text[at];
            continue;
        }
        filled += text[at + 1] == u'1' ? first : second;
        at += 2;
    }
    return filled;
}

} // namespace

ctrlTimeConsolidation::ctrlTimeConsolidation(QWidget* parent)
    : QWidget(parent),
      m_LblStep1(new QLabel(this)),
      m_GridInst(new TickListGrid(this)),
      m_LblStep2(new QLabel(this)),
      m_GridTimed(new TickListGrid(this)),
      m_PicMsg(new QWidget(this)),
      m_LblMsg(new QLabel(m_PicMsg)),
      m_Tabs(new QTabWidget(this)),
      m_PicGraph(new QWidget),
      m_Canvas(new TcGraphCanvas(m_PicGraph)),
      m_Results(new KeyedGrid),
      m_MnuTableOptions(new QMenu(this)),
      m_MnuExportDataToExcel(nullptr),
      m_ResizeRun(new QTimer(this)),
      m_FileTexts(std::make_unique<TickListFileIndex>())
{
    setObjectName(QStringLiteral("ctrlTimeConsolidation"));
    m_LblStep1->setObjectName(QStringLiteral("lblStep1"));
    m_LblStep2->setObjectName(QStringLiteral("lblStep2"));
    m_GridInst->setObjectName(QStringLiteral("grdSeriesList_Inst"));
    m_GridTimed->setObjectName(QStringLiteral("grdSeriesList_Timed"));
    m_PicMsg->setObjectName(QStringLiteral("picMsg"));
    m_LblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_Tabs->setObjectName(QStringLiteral("vbalDTabControl"));
    m_PicGraph->setObjectName(QStringLiteral("picGraph"));
    m_Canvas->setObjectName(QStringLiteral("picGraphCanvas"));
    m_Results->setObjectName(QStringLiteral("grdResults"));
    m_MnuTableOptions->setObjectName(QStringLiteral("mnuTableOptions"));

    QFont stepFont(QStringLiteral("Verdana"));
    stepFont.setPointSizeF(9.75);
    stepFont.setBold(true);
    for (QLabel* label : {m_LblStep1, m_LblStep2}) {
        label->setFont(stepFont);
        label->setTextFormat(Qt::PlainText);
    }
    m_LblMsg->setTextFormat(Qt::PlainText);
    m_LblMsg->setAlignment(Qt::AlignCenter);
    m_LblMsg->setWordWrap(true);
    m_PicMsg->setAutoFillBackground(true);
    m_PicMsg->installEventFilter(this);
    m_PicGraph->installEventFilter(this);
    m_PicGraph->setAutoFillBackground(true);

    m_Tabs->addTab(m_PicGraph, QStringLiteral("Graph"));
    m_Tabs->tabBar()->setTabData(0, QStringLiteral("GRAPH_1"));
    m_Tabs->addTab(m_Results, QStringLiteral("Table"));
    m_Tabs->tabBar()->setTabData(1, QStringLiteral("TABLE"));

    m_MnuExportDataToExcel = m_MnuTableOptions->addAction(QString());
    m_MnuExportDataToExcel->setObjectName(QStringLiteral("mnuExportDataToExcel"));
    // The spreadsheet export lies above this room: the window that has it enables the item.
    m_MnuExportDataToExcel->setEnabled(false);

    m_Results->SetImageList(nullptr);
    QFont tableFont(QStringLiteral("MS Sans Serif"));
    tableFont.setPointSizeF(8.25);
    m_Results->setFont(tableFont);
    connect(m_Results, &KeyedGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool&) {
                if (button == Qt::RightButton)
                    PopupMenu(*m_MnuTableOptions, m_Results->viewport()->mapToGlobal(position));
            });

    SetupSeriesGrid(*m_GridInst);
    SetupSeriesGrid(*m_GridTimed);
    for (TickListGrid* grid : {m_GridInst, m_GridTimed})
        connect(grid, &TickListGrid::ToggleRequest, this, [this, grid](qint32 row) { ToggleSeriesRow(*grid, row); });

    m_ResizeRun->setSingleShot(true);
    m_ResizeRun->setInterval(0);
    connect(m_ResizeRun, &QTimer::timeout, this, &ctrlTimeConsolidation::RunAnalysis);

    SetCaptions();
    m_Message.clear();
    m_Warning.clear();
}

ctrlTimeConsolidation::~ctrlTimeConsolidation() = default;

QWidget* ctrlTimeConsolidation::GraphCanvas() const { return m_Canvas; }

const QImage& ctrlTimeConsolidation::GraphImage() const { return m_Canvas->Image; }

void ctrlTimeConsolidation::SetCaptions()
{
    m_LblMsg->setText(GetLangString(1, QString()));
    m_LblStep1->setText(GetLangString(3849, QString()));
    m_LblStep2->setText(GetLangString(3848, QString()));
    m_MnuExportDataToExcel->setText(GetLangString(2229, QString()));
    m_MnuTableOptions->setTitle(GetLangString(3850, QString()));
}

void ctrlTimeConsolidation::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        SetCaptions();
    QWidget::changeEvent(event);
}

void ctrlTimeConsolidation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // However the user came back to the page, it shows the session as it is.
    if (TickListPageCheckOnShow(TickListPage::TimeConsolidation))
        EnsureCurrent();
}

void ctrlTimeConsolidation::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
    // A live resize sends many events: the analysis runs once they settle.
    m_ResizeRun->start();
}

void ctrlTimeConsolidation::LayoutControls()
{
    const int w = width();
    const int h = height();
    constexpr int kStepLabelHeight = 23;
    constexpr int kMsgLabelHeight = 15;
    m_LblStep1->setText(QStringLiteral("Step 1: Select one Shear Test below:"));
    m_LblStep1->setGeometry(2, 4, w, kStepLabelHeight);
    m_GridInst->setGeometry(0, m_LblStep1->geometry().bottom() + 1, w, 120);
    m_LblStep2->setText(QStringLiteral("Step 2: Select one or more Time Consolidation Shear Tests below:"));
    m_LblStep2->setGeometry(2, m_GridInst->geometry().bottom() + 1 + 6, w, kStepLabelHeight);
    m_GridTimed->setGeometry(0, m_LblStep2->geometry().bottom() + 1, w, 180);
    const int timedBottom = m_GridTimed->geometry().bottom() + 1;
    // The message shows whole: a text longer than the strip is wide wraps,
    // and the strip grows to hold its lines (a long test name in it would
    // otherwise be cut at both ends).
    constexpr int kStripHeight = 40;
    constexpr int kStripMargin = 4;
    const int labelHeight = std::max(kMsgLabelHeight, m_LblMsg->heightForWidth(w));
    const int stripHeight = std::max(kStripHeight, labelHeight + 2 * kStripMargin);
    m_PicMsg->setGeometry(0, timedBottom + 6, w, stripHeight);
    m_LblMsg->setGeometry(0, (stripHeight - labelHeight) / 2, w, labelHeight);
    m_Tabs->setGeometry(0, timedBottom + stripHeight + 6, w, std::max(0, h - (timedBottom + stripHeight + 10)));
}

bool ctrlTimeConsolidation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_PicMsg)
            m_LblMsg->setGeometry(0, (m_PicMsg->height() - m_LblMsg->height()) / 2, m_PicMsg->width(),
                                  m_LblMsg->height());
        else if (watched == m_PicGraph) {
            picGraph_Resize();
            // The tabs size only the page in front: a resize while the table
            // shows drew the graph at the panel's old size, which it meets only
            // now. It is drawn again at its new size as a resize of the view is.
            if (!m_Canvas->Image.isNull() && m_Canvas->Image.size() != m_Canvas->size())
                m_ResizeRun->start();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ctrlTimeConsolidation::ShowMessage()
{
    QString text;
    QColor strip = Qt::white;
    if (!m_Message.isEmpty()) {
        text = m_Message;
    } else if (!m_Warning.isEmpty()) {
        text = m_Warning;
        strip = kTcWarningStrip;
    } else {
        text = QStringLiteral("Please view the Graph or Table below (data can be exported from the table using a "
                              "right mouse button click)");
    }
    QPalette palette = m_PicMsg->palette();
    palette.setColor(QPalette::Window, strip);
    m_PicMsg->setPalette(palette);
    // The label shows plain text: a doubled "&" is one "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (m_LblMsg->text() == text)
        return;
    m_LblMsg->setText(text);
    // Another text may need another number of lines.
    if (width() > 0)
        LayoutControls();
}

void ctrlTimeConsolidation::SetupSeriesGrid(TickListGrid& grid)
{
    // A fill that has switched drawing off keeps it off until its rows are in.
    const bool redraw = grid.Redraw();
    grid.Redraw(false);
    grid.ClearRows();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.0);
    font.setBold(false);
    // Setting a font re-polishes the grid: only a changed one is set.
    if (grid.font() != font)
        grid.setFont(font);
    if (grid.Columns() == 0) {
        for (const TcListColumn& c : kTcListColumns) {
            const QString key = QString::fromLatin1(c.key);
            const qint32 alignment = key == QLatin1String("_filecount") ? KeyedGrid::AlignCentre : KeyedGrid::AlignLeft;
            grid.AddColumn(key, QString::fromLatin1(c.header), alignment, -1, key == QLatin1String("_number") ? 50 : -1);
        }
    }
    grid.Redraw(redraw);
}

void ctrlTimeConsolidation::FillSeriesGrid(TickListGrid& grid, qint32 analysisType)
{
    grid.Redraw(false);
    SetupSeriesGrid(grid);

    QList<TcListEntry> entries;
    TickListFileIndex& files = *m_FileTexts;
    ForEachMainGraphSeries([&](const std::shared_ptr<clsSeries>& series, const QString& groupName) {
        // An instantaneous test whose graph never analysed it has no yield
        // locus to consolidate against: its row would give nothing.
        if (series->AnalysisTypeID() != analysisType || !HopperListOffers(*series))
            return;
        TcListEntry entry;
        entry.Series = series.get();
        entry.GroupName = groupName;
        // The file names are shown only as the tag of a cell counting several.
        static_cast<TickListFileTexts&>(entry) = TickListSeriesFileTexts(*series, false, files);
        // The time is that of the series' test files; a series whose tests
        // were consolidated for different times lists them all, and sorts by
        // the shortest, whatever order the files came in.
        if (!entry.TestSeconds.isEmpty()) {
            entry.HasFile = true;
            entry.Seconds = static_cast<float>(entry.TestSeconds.first());
        }
        entries.append(std::move(entry));
    });
    // Ascending consolidation time in whole seconds, the value the time
    // column shows; equal times keep their session order. Sorting the
    // entries before they are written spares the grid reading every
    // time back out of its texts; their positions are sorted, not the
    // entries themselves.
    std::vector<qint64> shownSeconds(static_cast<size_t>(entries.size()));
    std::vector<qint32> order(static_cast<size_t>(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TcListEntry& e = entries.at(i);
        shownSeconds[static_cast<size_t>(i)] = e.HasFile ? static_cast<qint64>(e.Seconds) : qint64{0};
        order[static_cast<size_t>(i)] = static_cast<qint32>(i);
    }
    std::stable_sort(order.begin(), order.end(), [&shownSeconds](qint32 a, qint32 b) {
        return shownSeconds[static_cast<size_t>(a)] < shownSeconds[static_cast<size_t>(b)];
    });
    grid.ColumnSortKind(10, KeyedGrid::SortNumber);

    // Every row of one list shows the same analysis type.
    const QString typeText = AnalysisTypeText(analysisType, false, QString(), QString());
    const QString noTime = QStringLiteral("-");
    const QString numberSuffix = QStringLiteral(".");
    // The kept time texts follow the user's decimal separator: another one starts afresh.
    const QString point = QLocale().decimalPoint();
    if (point != m_DurationPoint || m_DurationTexts.size() > 10000) {
        m_DurationTexts.clear();
        m_DurationPoint = point;
    }
    // The rows are made in one step and filled in place.
    grid.Rows(static_cast<qint32>(entries.size()));
    while (m_RowNumberTexts.size() < entries.size())
        m_RowNumberTexts.append(QString::number(m_RowNumberTexts.size() + 1) + numberSuffix);
    qint32 row = 0;
    for (const qint32 at : order) {
        const TcListEntry& e = entries.at(at);
        grid.SetSeriesRow(++row, *e.Series);
        const auto plain = [&](qint32 column, const QString& text, qint32 alignment) {
            grid.CellDetails(row, column, text, alignment, QColor(), kTcBlue, 1, true);
        };
        // A cell that counts several values shows them as its tool tip.
        const auto values = [&](qint32 column, const QString& text, qint32 count, qint32 alignment,
                                const QString& tag, bool highlight) {
            SetGridValueCell(grid, row, column, text, count, alignment, tag, highlight);
            if (count > 1 && !tag.isEmpty())
                grid.CellToolTip(row, column, tag);
        };
        plain(1, m_RowNumberTexts.at(row - 1), KeyedGrid::AlignLeft);
        plain(2, typeText, KeyedGrid::AlignLeft);
        const TimeTexts* time = e.HasFile ? &TimeTextsOf(e.Seconds) : nullptr;
        TimeTexts mixed;
        if (e.TestSeconds.size() > 1) {
            QStringList durations;
            QStringList seconds;
            for (const qint32 each : e.TestSeconds) {
                const TimeTexts& texts = TimeTextsOf(static_cast<float>(each));
                durations << texts.Duration;
                seconds << texts.Seconds;
            }
            mixed = TimeTexts{durations.join(QStringLiteral(", ")), seconds.join(QStringLiteral(", "))};
            time = &mixed;
        }
        plain(3, time ? time->Duration : noTime, KeyedGrid::AlignRight);
        plain(4, e.GroupName, KeyedGrid::AlignLeft);
        values(5, e.Programs, e.ProgramCount, KeyedGrid::AlignLeft, e.Programs, true);
        plain(6, e.Series->SeriesName(), KeyedGrid::AlignLeft);
        values(7, CountText(e.FileCount), e.FileCount, KeyedGrid::AlignCentre, e.Files, false);
        values(8, e.Materials, e.MaterialCount, KeyedGrid::AlignLeft, e.Materials, true);
        values(9, e.Vessels, e.VesselCount, KeyedGrid::AlignLeft, e.Vessels, true);
        // A time is no list of values: it stays plain.
        plain(10, time ? time->Seconds : CountText(0), KeyedGrid::AlignRight);
    }
    for (qint32 column = 2; column <= grid.Columns(); ++column)
        grid.AutoSizeColumn(column);
    grid.Redraw(true);
}

const ctrlTimeConsolidation::TimeTexts& ctrlTimeConsolidation::TimeTextsOf(float seconds)
{
    auto found = m_DurationTexts.constFind(seconds);
    if (found == m_DurationTexts.cend())
        found = m_DurationTexts.insert(
            seconds, TimeTexts{FormatDuration(seconds), QString::number(static_cast<qint64>(seconds))});
    return found.value();
}

const QString& ctrlTimeConsolidation::CountText(qint32 count)
{
    static const QString none;
    if (count < 0)
        return none;
    while (m_CountTexts.size() <= count)
        m_CountTexts.append(QString::number(m_CountTexts.size()));
    return m_CountTexts.at(count);
}

void ctrlTimeConsolidation::UpdateTimerConsolidation()
{
    // The ticks are the user's choice of tests: a refill ticks again the
    // tests it lists again, wherever their rows come to stand, and drops the
    // ticks of tests that left the session.
    const QSet<qint32> instantaneous = m_GridInst->TickedSeriesIds();
    const QSet<qint32> timed = m_GridTimed->TickedSeriesIds();
    // Both lists read their files through one index: a file is read once.
    m_FileTexts->BeginRefill();
    FillSeriesGrid(*m_GridInst, kTypeShearCell);
    FillSeriesGrid(*m_GridTimed, kTypeTimed);
    m_GridInst->TickSeriesIds(instantaneous);
    m_GridTimed->TickSeriesIds(timed);
    // The table and the plot show the analysis of the tests ticked now, from
    // their values now. A page with nothing ticked and nothing shown stays as
    // it is: a refill of a large session runs no analysis for nothing.
    if (!instantaneous.isEmpty() || !timed.isEmpty() || ShowsResults()) {
        RunAnalysis();
    } else {
        // The empty table has the headers of the options of the day (the
        // bulk density's units), as an analysis gives them: its export is
        // the same whether results were ever shown or not.
        SetupResultsGrid();
        m_Results->Redraw(true);
    }
    // Taken after the work, which reads what it may work out.
    m_FilledFrom = TickListSessionKey::Read();
}

void ctrlTimeConsolidation::EnsureCurrent()
{
    if (TickListSessionKey::Read() != m_FilledFrom)
        UpdateTimerConsolidation();
}

void ctrlTimeConsolidation::SettingsChanged()
{
    if (m_GridInst->SelectedRows().isEmpty() && m_GridTimed->SelectedRows().isEmpty() && !ShowsResults())
        return;
    // Filled again as a whole, so that the page knows what it was filled from.
    UpdateTimerConsolidation();
}

bool ctrlTimeConsolidation::ShowsResults() const
{
    return m_Results->Rows() > 0 || !m_Canvas->Image.isNull();
}

void ctrlTimeConsolidation::Master_ClearSession()
{
    m_ResizeRun->stop();
    m_GridInst->ClearRows();
    m_GridTimed->ClearRows();
    *m_FileTexts = TickListFileIndex();
    m_FilledFrom = TickListSessionKey();
    m_Results->Rows(0);
    m_Analysis.Clear();
    ClearGraph();
    // The page shows what it shows with nothing ticked.
    m_Message = clsTimeConsolidation::ChoiceMessage(0, 0);
    m_Warning.clear();
    ShowMessage();
}

void ctrlTimeConsolidation::ToggleSeriesRow(TickListGrid& grid, qint32 row)
{
    grid.ToggleRow(row);
    // The tick is the user's; the lists it was made on follow the session.
    if (TickListSessionKey::Read() != m_FilledFrom) {
        const qint32 runs = m_RunCount;
        UpdateTimerConsolidation();
        if (m_RunCount != runs)
            return;
    }
    RunAnalysis();
}

void ctrlTimeConsolidation::RunAnalysis()
{
    ++m_RunCount;
    ClearGraph();
    const QList<clsSeries*> instantaneous = m_GridInst->TickedSeries();
    const QList<clsSeries*> timed = m_GridTimed->TickedSeries();
    m_Message = clsTimeConsolidation::ChoiceMessage(static_cast<qint32>(instantaneous.size()),
                                                    static_cast<qint32>(timed.size()));
    ShowMessage();
    if (m_Message.isEmpty()) {
        CalculateTimeConsolidation(*instantaneous.first(), timed);
        return;
    }
    // Without a choice to analyse the table is empty as the plot is: rows of
    // an earlier choice would show, and export, tests not ticked now or gone.
    // Its headers follow the options of the day, as an analysis gives them.
    SetupResultsGrid();
    m_Results->Redraw(true);
    m_Analysis.Clear();
    m_Warning.clear();
}

bool ctrlTimeConsolidation::CalculateTimeConsolidation(clsSeries& instantaneous, const QList<clsSeries*>& timed)
{
    ++m_CalculationCount;
    SetupResultsGrid();
    const bool usable = m_Analysis.Calculate(instantaneous, timed);
    m_Warning = m_Analysis.Warning();
    // Without its yield locus the test gives no table and no plot: the strip
    // says so, naming the test, rather than point at an empty table and
    // graph. The strip shows "&&" as "&", so the name's own "&" is doubled.
    const auto shown = [](QString name) { return name.replace(QStringLiteral("&"), QStringLiteral("&&")); };
    if (!usable) {
        m_Message = ReplacePlaceholders(
            GetLangString(6200, QStringLiteral("The yield locus of the instantaneous test \"[1]\" could not be "
                                               "worked out: no results to show")),
            {shown(instantaneous.SeriesName())});
    } else {
        const auto quoted = [&shown](const QStringList& names) {
            QStringList list;
            for (const QString& name : names)
                list << u'"' + shown(name) + u'"';
            return list.join(QStringLiteral(", "));
        };
        // Timed points of one source against a locus of another give no
        // result, nor do tests of one series consolidated for different
        // times: the strip names the tests left without one.
        QStringList messages;
        if (!m_Analysis.OtherSourceNames().isEmpty())
            messages << FillPlaceholdersOnce(
                GetLangString(6260, QStringLiteral("No results for [1]: the shear test points are derived from "
                                                   "another source than those of the instantaneous test \"[2]\"")),
                quoted(m_Analysis.OtherSourceNames()), shown(instantaneous.SeriesName()));
        if (!m_Analysis.MixedTimeNames().isEmpty())
            messages << FillPlaceholdersOnce(
                GetLangString(6320, QStringLiteral("No results for [1]: their tests were consolidated for different "
                                                   "times")),
                quoted(m_Analysis.MixedTimeNames()), QString());
        m_Message = messages.join(u'\n');
    }
    ShowMessage();
    for (const TCResultRow& row : m_Analysis.Rows())
        AddResultsRow(row);
    for (qint32 column = 1; column <= m_Results->Columns(); ++column)
        m_Results->AutoSizeColumn(column);
    m_Results->Redraw(true);
    if (usable)
        DrawGraph();
    return usable;
}

void ctrlTimeConsolidation::SetupResultsGrid()
{
    m_Results->Redraw(false);
    m_Results->Rows(0);
    QPalette palette = m_Results->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_Results->setPalette(palette);
    // The bulk density's units follow the options of the day.
    QString densityUnits;
    if (ServicesExist())
        densityUnits = Services().Opts().BulkDensityUnits();
    const QString density = QStringLiteral("CBD, ") + densityUnits;
    if (m_Results->Columns() == 0) {
        const QString degree = QStringLiteral("\u00BA");
        const QString headers[kResultColumns] = {
            QStringLiteral("Series Name"), QStringLiteral("Derived From"), QStringLiteral("Material / Batch"),
            QStringLiteral("Cohesion, kPa"), QStringLiteral("UYS, kPa"), QStringLiteral("MPS, kPa"),
            QStringLiteral("MCS, kPa"), QStringLiteral("FF"), QStringLiteral("Rel(p)"),
            QStringLiteral("AIF, ") + degree, QStringLiteral("AIF(E), ") + degree,
            QStringLiteral("AIF(SS), ") + degree, density,
        };
        for (qint32 c = 0; c < kResultColumns; ++c)
            m_Results->AddColumn(QString(), headers[c],
                                 c < 3 ? KeyedGrid::AlignLeft : KeyedGrid::AlignRight);
    } else {
        if (m_Results->ColumnHeader(kResultColumns) != density)
            m_Results->ColumnHeader(kResultColumns, density);
        // A result column takes its figures' format from the first value it
        // shows: one whose results now all read n/a keeps none from an
        // earlier fill, as a page filled afresh has none.
        for (qint32 c = 4; c <= kResultColumns; ++c)
            m_Results->ColumnFormat(c, QString());
    }
}

void ctrlTimeConsolidation::AddResultsRow(const TCResultRow& row)
{
    const qint32 r = m_Results->Rows() + 1;
    m_Results->Rows(r);
    SetResultText(r, 1, row.SeriesName);
    SetResultText(r, 2, row.DerivedFrom);
    SetResultText(r, 3, row.MaterialBatch);
    const std::optional<float> values[] = {row.Cohesion, row.UYS, row.MPS, row.MCS, row.FF,
                                           row.Rel_p, row.AIF, row.AIF_E, row.AIF_SS, row.CBD};
    for (qint32 c = 4; c <= kResultColumns; ++c) {
        qint32 style = StylePlain;
        if (row.Timed) {
            const bool takenOver = c == 6 || c == 7 || c == 10 || c == 11 || c == 12;
            style = takenOver ? StyleTakenOver : StyleOwn;
        }
        SetResultCell(r, c, values[c - 4], style);
    }
}

void ctrlTimeConsolidation::SetResultText(qint32 row, qint32 column, const QString& text)
{
    m_Results->CellDetails(row, column, text, KeyedGrid::AlignLeft, QColor(), QColor(), 1, true);
}

void ctrlTimeConsolidation::SetResultCell(qint32 row, qint32 column, const std::optional<float>& value, qint32 style)
{
    QColor fore(Qt::black);
    QColor back;
    if (style == StyleTakenOver) {
        fore = kTcTakenOverText;
        back = kTcTakenOverBack;
    } else if (style == StyleOwn) {
        fore = kTcBlue;
    }
    // The Single itself, so that a workbook takes it as its shortest decimal;
    // a value the row has none for reads "n/a", as in the program's tables.
    const QVariant shown = value ? QVariant(*value) : QVariant(QStringLiteral("n/a"));
    m_Results->CellDetails(row, column, shown, KeyedGrid::AlignRight, back, fore, 1, false);
    if (value)
        m_Results->ColumnFormat(column, QStringLiteral("3SF"));
}

QRgb ctrlTimeConsolidation::GraphColour(qint32 k)
{
    qint32 index = (k % 24) + 48;
    qint32 colour = 0;
    if (ServicesExist())
        colour = Services().Colour(index);
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    ColourSplitRGB(colour, r, g, b);
    return qRgb(r, g, b);
}

void ctrlTimeConsolidation::picGraph_Resize()
{
    const int side = m_PicGraph->height();
    m_Canvas->setGeometry((m_PicGraph->width() - side) / 2, 0, side, side);
}

void ctrlTimeConsolidation::ClearGraph()
{
    m_Canvas->Image = QImage();
    m_ScaleMax = 0.0F;
    m_Canvas->update();
}

void ctrlTimeConsolidation::DrawGraph()
{
    picGraph_Resize();
    ClearGraph();
    clsSeries* inst = m_Analysis.Instantaneous();
    const int side = m_Canvas->height();
    if (!inst || side <= 0)
        return;
    const std::shared_ptr<clsSeriesAnalysis_Fit> locus = inst->Trendline();

    float m = 0.0F;
    const auto raise = [&m](float v) {
        if (std::isfinite(v))
            m = std::max(m, v);
    };
    if (inst->SCMohr1Done())
        raise(inst->SCCenterX1() + inst->SCRad1());
    if (inst->SCMohr2Done())
        raise(inst->SCCenterX2() + inst->SCRad2());
    // A point whose values were not worked out is drawn nowhere, so it
    // sets no scale either: the scale and the dots read the same points.
    const auto placed = [](const std::shared_ptr<clsSeriesPoint>& point) {
        return point && point->PointPlot_Available();
    };
    for (const auto& point : inst->PointCollection()) {
        if (!placed(point))
            continue;
        raise(point->XValue_Shifted());
        raise(point->YValue_Shifted());
    }
    const QList<std::shared_ptr<clsSeriesPoint>> results = m_Analysis.Results();
    const QList<clsSeries*> owners = m_Analysis.ResultSeries();
    // A timed point read from another source than the locus, or of tests
    // consolidated for different times, has no place on this plot.
    const auto resultPlaced = [&](qsizetype i) {
        return placed(results[i]) && !m_Analysis.ReadsOtherSourceInRun(*owners[i])
               && !m_Analysis.MixesTimesInRun(*owners[i]);
    };
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (resultPlaced(i)) {
            raise(results[i]->XValue_Shifted());
            raise(results[i]->YValue_Shifted());
        }
        if (owners[i]->TC_Mohr1OK())
            raise(owners[i]->TC_Mohr1Centre() + owners[i]->TC_Mohr1Radious());
    }
    m *= 1.02F;
    if (!(m > 0.0F))
        return;
    m_ScaleMax = m;

    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Crisp one-pixel lines keep each entry in its exact colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    const double scale = side / static_cast<double>(m);
    // Data to pixels by hand, y up, so that text stays upright.
    const auto px = [&](double x) { return x * scale; };
    const auto py = [&](double y) { return side - y * scale; };
    const auto dot = [&](double x, double y, double width, const QColor& colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(px(x), py(y)), width / 2.0, width / 2.0);
        p.setBrush(Qt::NoBrush);
    };
    const auto circle = [&](double centre, double radius, const QColor& colour) {
        p.setPen(QPen(colour, 1));
        p.drawEllipse(QPointF(px(centre), py(0.0)), radius * scale, radius * scale);
    };
    const auto line = [&](double x1, double y1, double x2, double y2, const QColor& colour) {
        p.setPen(QPen(colour, 1));
        p.drawLine(QPointF(px(x1), py(y1)), QPointF(px(x2), py(y2)));
    };

    QFont legendFont(QStringLiteral("Arial"));
    legendFont.setPointSizeF(7.0);
    p.setFont(legendFont);
    const QFontMetricsF metrics(legendFont, &image);
    const double rowHeight = metrics.height() * 1.2;
    // The names stand in one column at 75 px, or further right where a time
    // ("60 minutes") would otherwise run into them.
    double widestTime = metrics.horizontalAdvance(QStringLiteral("Instan."));
    for (const clsSeries* owner : owners)
        widestTime = std::max(widestTime, metrics.horizontalAdvance(m_Analysis.TimeText(*owner)));
    m_LegendNameLeft = std::ceil(std::max(kLegendNameLeft, kLegendTimeLeft + widestTime + kLegendGap));
    const auto legend = [&](qint32 k, const QString& text1, const QString& text2, const QColor& colour) {
        const double top = 5.0 + k * rowHeight;
        p.setPen(colour);
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(5.0, top + 5.0), QPointF(25.0, top + 5.0));
        p.setPen(Qt::black);
        p.drawText(QPointF(kLegendTimeLeft, top + metrics.ascent()), text1);
        p.drawText(QPointF(m_LegendNameLeft, top + metrics.ascent()), text2);
    };

    const QColor colour0 = QColor::fromRgb(GraphColour(0));
    legend(0, QStringLiteral("Instan."), inst->SeriesIDStr(), colour0);
    for (const auto& point : inst->PointCollection()) {
        if (!placed(point))
            continue;
        if (point->SeriesPointType() == clsSeriesPoint::TypeShearTest)
            dot(point->XValue_Shifted(), point->YValue_Shifted(), 4.0, colour0);
        else if (point->SeriesPointType() == clsSeriesPoint::TypePreShear)
            dot(point->XValue_Shifted(), point->YValue_Shifted(), 8.0, colour0);
    }
    if (inst->SCMohr1Done())
        circle(inst->SCCenterX1(), inst->SCRad1(), colour0);
    if (inst->SCMohr2Done())
        circle(inst->SCCenterX2(), inst->SCRad2(), colour0);
    const float cohesion = inst->Cohesion();
    const float atEnd = locus ? locus->Fx(kLocusEnd) : cohesion;
    line(0.0, cohesion, kLocusEnd, atEnd, colour0);

    for (qsizetype i = 0; i < results.size(); ++i) {
        const qint32 k = static_cast<qint32>(i + 1);
        const QColor colour = QColor::fromRgb(GraphColour(k));
        clsSeries* t = owners[i];
        legend(k, m_Analysis.TimeText(*t), results[i]->SeriesIDStr(), colour);
        if (resultPlaced(i))
            dot(results[i]->XValue_Shifted(), results[i]->YValue_Shifted(), 6.0, colour);
        // A test without its circle shows only its point.
        if (!t->TC_Mohr1OK())
            continue;
        const float offset = t->TC_CohesionOffset();
        line(0.0, cohesion + offset, kLocusEnd, atEnd + offset, colour);
        circle(t->TC_Mohr1Centre(), t->TC_Mohr1Radious(), colour);
    }
    p.end();
    m_Canvas->Image = image;
    m_Canvas->update();
}

} // namespace sorvala
