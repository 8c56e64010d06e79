/*
 * Gathers the shear-cell, wall-friction and compressibility series for a hopper design and reports
 * whether they are enough. The flow starts with series resolved from object ids by HopperSeries,
 * or taken from the session's main graphs by HopperSessionSeries. HopperAvailable then resets and
 * fills a HopperSelection and a checklist of paragraphs, returning whether every requirement is
 * met. HopperChecklistDocument finally renders that checklist into a QTextDocument, one block per
 * paragraph, with bold and coloured runs. The checklist is plain data (runs of text, weight and
 * colour code), so building it needs no document.
 */
#include "analyses/modHopperDesign.h"

#include "datafile/clsDataFile.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextOrder.h"
#include "graph/clsGraph.h"
#include "series/clsSeries.h"
#include "settings/ISessionServices.h"
#include "settings/modGlobals.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace sorvala {
namespace {

// Data-file variable codes of the texts collected.
constexpr qint32 kHopperVarOperator = 3;
constexpr qint32 kHopperVarMaterial = 18;
constexpr qint32 kHopperVarBatch = 19;
constexpr qint32 kHopperVarLogRef = 21;

// A plain run is never bold and carries the text colour code.
HopperRun HopperPlain(const QString& text) { return {text, false, kHopperColourText}; }
HopperRun HopperBold(const QString& text, qint32 colour = kHopperColourText) { return {text, true, colour}; }

// Both runs go into one paragraph and are rendered side by side in a single block, the first
// before the second.
void HopperLine(QList<HopperParagraph>& checklist, const HopperRun& first, const HopperRun& second)
{
    HopperParagraph paragraph;
    paragraph.First = first;
    paragraph.Second = second;
    checklist.append(paragraph);
}

// A break paragraph renders as an empty block, and its runs are never read.
void HopperBreak(QList<HopperParagraph>& checklist)
{
    HopperParagraph paragraph;
    paragraph.Break = true;
    checklist.append(paragraph);
}

QString HopperJoined(const clsStringList& list) { return list.GetStringList(false, QStringLiteral(", ")); }

// The distinct values of a data-file variable over the files (trimmed, empty
// ones left out; equal ignoring case counted once, the variant listed first
// standing for the others) in the one listing order: the checklist and the
// workbook name the same materials alike whatever order the series and their
// files came in.
void HopperFillList(clsStringList& list, const KeyedCollection<clsDataFile>& files, qint32 code)
{
    DistinctTextList texts;
    for (const auto& file : files) {
        const QString text = file->DFVariableText(code).trimmed();
        if (!text.isEmpty())
            texts.Add(text);
    }
    // The lists are filled in DistinctTextList's listing order, not in the order the files were
    // met.
    for (const QString& text : texts.Listed())
        list.AddStr(text, false);
}

} // namespace

// Ids that resolve to no series are skipped, so the result can be shorter than ids; the order of
// the remaining ids is kept.
QList<clsSeries*> HopperSeries(const QList<qint32>& ids)
{
    QList<clsSeries*> found;
    for (const qint32 id : ids) {
        if (clsSeries* series = clsSeries::FromObjectId(id))
            found.append(series);
    }
    return found;
}

// Returns an empty list when the session services or the data group list are absent. Otherwise it
// keeps only non-null main-graph series that HopperListOffers accepts.
QList<clsSeries*> HopperSessionSeries()
{
    QList<clsSeries*> found;
    if (!ServicesExist())
        return found;
    const auto groups = Services().DataGroupList();
    if (!groups)
        return found;
    for (const auto& series : groups->GetAll_MainGraphSeries_Coll()) {
        if (series && HopperListOffers(*series))
            found.append(series.get());
    }
    return found;
}

// Any series that is not a shear-cell series is offered. A shear-cell series is offered only when
// it has an owner graph and that graph is itself a shear-cell graph.
bool HopperListOffers(const clsSeries& series)
{
    if (series.AnalysisTypeID() != kHopperTypeShearCell)
        return true;
    const clsGraph* graph = series.OwnerGraph();
    return graph && graph->AnalysisTypeID() == kHopperTypeShearCell;
}

// Returns the names of the missing results joined by ", ", and an empty string when all three are
// usable. For example, a series whose MPS and AIF are fine but whose UYS is NaN gives "UYS". An
// AIF_Effective_OK of any non-zero value counts as available.
QString HopperMissingShearResults(const clsSeries& series)
{
    // A failed calculation leaves every result unavailable, whatever its
    // fields held before.
    const bool failed = series.SCCalcFailed();
    QStringList missing;
    if (failed || !series.MPS_OK() || !std::isfinite(series.MPS()))
        missing << QStringLiteral("MPS");
    if (failed || series.AIF_Effective_OK() == 0 || !std::isfinite(series.AIF_Effective()))
        missing << QStringLiteral("AIF (E)");
    if (failed || !series.UYS_OK() || !std::isfinite(series.UYS()))
        missing << QStringLiteral("UYS");
    return missing.join(QStringLiteral(", "));
}

// Returns true only when there are at least 3 shear-cell series, at least 3 pre-shear stresses,
// and at least one wall-friction and one compressibility series. Left-out series and the material
// or batch warnings add lines to the checklist but never change the result.
bool HopperAvailable(const QList<clsSeries*>& source, const QString& preNote, HopperSelection& selection,
                     QList<HopperParagraph>& checklist, bool requireResults)
{
    // Every call starts from a fresh selection with new string lists and an empty checklist, so
    // nothing from an earlier call survives and lists handed out before are not altered.
    selection = HopperSelection();
    selection.Materials = std::make_shared<clsStringList>();
    selection.Batches = std::make_shared<clsStringList>();
    selection.LogRefs = std::make_shared<clsStringList>();
    selection.Operators = std::make_shared<clsStringList>();
    checklist.clear();
    clsStringList stresses;
    // The shear-cell series left out, each with the results it lacks.
    QList<std::pair<QString, QString>> withoutResults;

    for (clsSeries* series : source) {
        if (!series)
            continue;
        // Series of any other analysis type leave through continue, before the date and data-file
        // steps, so they contribute nothing.
        switch (series->AnalysisTypeID()) {
        case kHopperTypeShearCell:
            if (requireResults) {
                // Its row of the design would read a 0 nobody worked out.
                const QString missing = HopperMissingShearResults(*series);
                if (!missing.isEmpty()) {
                    withoutResults.append({series->SeriesName(), missing});
                    // The continue also skips the date range and data files, so a left-out series'
                    // files add no materials, batches, log refs or operators.
                    continue;
                }
            }
            selection.ShearCellSeries.append(series->ObjectId());
            stresses.AddStr(FormatWithDecimals(series->SCPreShear_TargetNormalStress(), 2), true);
            break;
        case kHopperTypeWallFriction:
            selection.WallFrictionSeries.append(series->ObjectId());
            break;
        case kHopperTypeCompressibility:
            selection.CompressibilitySeries.append(series->ObjectId());
            break;
        default:
            continue;
        }
        // The first series that has dates sets both ends; a range of the
        // zero date would only ever be lowered.
        QDateTime earliest;
        QDateTime latest;
        // Dates count only when MinMaxTestDate succeeds and both ends are valid.
        if (series->MinMaxTestDate(earliest, latest) && earliest.isValid() && latest.isValid()) {
            if (!selection.FirstTestDate.isValid() || earliest < selection.FirstTestDate)
                selection.FirstTestDate = earliest;
            if (!selection.LastTestDate.isValid() || latest > selection.LastTestDate)
                selection.LastTestDate = latest;
        }
        series->AddDataFileListToColl(selection.DataFiles);
    }
    // The stresses are sorted numerically so the checklist lists them in ascending order.
    stresses.SortNumeric();
    // The files of every series taken, each once: their values are those the
    // series bring.
    HopperFillList(*selection.Materials, selection.DataFiles, kHopperVarMaterial);
    HopperFillList(*selection.Batches, selection.DataFiles, kHopperVarBatch);
    HopperFillList(*selection.LogRefs, selection.DataFiles, kHopperVarLogRef);
    HopperFillList(*selection.Operators, selection.DataFiles, kHopperVarOperator);

    bool result = true;
    const QString tab = kTab;
    const QString selected = QStringLiteral(" - ") + GetLangString(2059, QString()) + QStringLiteral(":");
    if (!preNote.isEmpty()) {
        HopperLine(checklist, HopperBold(preNote), HopperPlain(QString()));
        HopperBreak(checklist);
    }

    HopperLine(checklist, HopperBold(GetLangString(2058, QString()) + QStringLiteral(":")), HopperPlain(QString()));
    const qint32 n = static_cast<qint32>(selection.ShearCellSeries.size());
    // The threshold is at least 3 series: with 2, the count line turns bold red with text 2062 and
    // the result becomes false.
    if (n > 2) {
        HopperLine(checklist, HopperPlain(selected), HopperPlain(tab + QString::number(n)));
    } else {
        HopperLine(checklist, HopperPlain(selected),
                   HopperBold(tab + QString::number(n) + QStringLiteral("  (") + GetLangString(2062, QString())
                                  + QStringLiteral(")"),
                              kHopperColourRed));
        result = false;
    }
    // For example, two stresses of 4 and 8 give a tab followed by "2 (4.00, 8.00 kPa)". Since 2 is
    // below 3, that line is bold red with text 2080, its [1] replaced by 3, and the result becomes
    // false.
    const qint32 k = stresses.count();
    const QString stressLine = tab + QString::number(k) + QStringLiteral(" (") + HopperJoined(stresses)
                               + QStringLiteral(" kPa)");
    const QString preShear = QStringLiteral(" - ") + GetLangString(2060, QString()) + QStringLiteral(":");
    if (k >= 3) {
        HopperLine(checklist, HopperPlain(preShear), HopperPlain(stressLine));
    } else {
        HopperLine(checklist, HopperPlain(preShear),
                   HopperBold(stressLine + QStringLiteral("   (")
                                  + GetLangString(2080, QString()).replace(QStringLiteral("[1]"), QStringLiteral("3"))
                                  + QStringLiteral(")"),
                              kHopperColourRed));
        result = false;
    }
    // Each series dropped for missing results gets a red line naming it and the results it lacks,
    // substituted into [1] of text 6140.
    for (const auto& [name, missing] : withoutResults) {
        HopperLine(checklist, HopperBold(QStringLiteral(" - ") + name + QStringLiteral(":"), kHopperColourRed),
                   HopperBold(tab + ReplacePlaceholders(GetLangString(6140, "[1] not worked out (n/a): left out of "
                                                                             "the workbook"),
                                                        {missing}),
                              kHopperColourRed));
    }
    HopperBreak(checklist);

    // Used for the wall-friction and compressibility sections. A zero count gives a bold red line
    // with text 2064 and makes the result false, and each section ends with a break.
    const auto atLeastOne = [&](qint32 heading, qint32 count) {
        HopperLine(checklist, HopperBold(GetLangString(heading, QString()) + QStringLiteral(":")),
                   HopperPlain(QString()));
        if (count > 0) {
            HopperLine(checklist, HopperPlain(selected), HopperPlain(tab + QString::number(count)));
        } else {
            HopperLine(checklist, HopperPlain(selected),
                       HopperBold(tab + QString::number(count) + QStringLiteral("   (")
                                      + GetLangString(2064, QString()) + QStringLiteral(")"),
                                  kHopperColourRed));
            result = false;
        }
        HopperBreak(checklist);
    };
    atLeastOne(2063, static_cast<qint32>(selection.WallFrictionSeries.size()));
    atLeastOne(2065, static_cast<qint32>(selection.CompressibilitySeries.size()));

    // Warns in amber only when the list holds two or more values, indented by two tabs; a single
    // value or none adds nothing.
    const auto warnMany = [&](const clsStringList& list, qint32 text) {
        if (list.count() <= 1)
            return;
        HopperLine(checklist, HopperBold(GetLangString(2066, QString()) + QStringLiteral(":"), kHopperColourAmber),
                   HopperBold(tab + tab + GetLangString(text, QString()) + QStringLiteral("  [") + HopperJoined(list)
                                  + QStringLiteral("]"),
                              kHopperColourAmber));
    };
    warnMany(*selection.Materials, 2067);
    warnMany(*selection.Batches, 2068);
    return result;
}

// Codes other than red and amber render black.
QColor HopperRunColour(qint32 colour)
{
    switch (colour) {
    case kHopperColourRed:
        return QColor(255, 0, 0);
    case kHopperColourAmber:
        return QColor(255, 192, 32);
    default:
        return QColor(0, 0, 0);
    }
}

// Clears the document and sets a 9-point default font. The first paragraph writes into the
// document's existing first block, so there is no leading empty line, and each later paragraph
// opens a new block.
void HopperChecklistDocument(const QList<HopperParagraph>& checklist, QTextDocument& document)
{
    document.clear();
    QFont font = document.defaultFont();
    font.setPointSizeF(9.0);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    bool first = true;
    const auto newBlock = [&] {
        if (!first)
            cursor.insertBlock();
        first = false;
    };
    for (const HopperParagraph& paragraph : checklist) {
        newBlock();
        if (paragraph.Break)
            continue;
        // Each run is inserted with its own format, so weight and colour never carry over from one
        // run to the next. Empty runs are skipped, so a paragraph whose runs are both empty leaves
        // an empty block, like a break.
        for (const HopperRun* run : {&paragraph.First, &paragraph.Second}) {
            if (run->Text.isEmpty())
                continue;
            QTextCharFormat format;
            format.setFontWeight(run->Bold ? QFont::Bold : QFont::Normal);
            format.setForeground(HopperRunColour(run->Colour));
            cursor.insertText(run->Text, format);
        }
    }
}

} // namespace sorvala
