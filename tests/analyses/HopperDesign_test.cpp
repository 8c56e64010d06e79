// The hopper-design checklist over imported builder files: which series count,
// the lines in order with their bold and colours, the verdict, what the
// selection collects, and the RTF the application writes of it, read back by
// LibreOffice.
#include "analyses/modHopperDesign.h"
#include "app/clsApplication.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextOrder.h"
#include "support/OfficeOracle.h"
#include "support/ScopedLocale.h"
#include "HopperTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace sorvala {
namespace {

using test::HopperSession;

// Renders a run compactly for comparison: "**" for bold, then "red:" or "amber:" for those
// colours, then the text; e.g. bold red "x" gives "**red:x", and any other colour adds nothing.
QString RenderRun(const HopperRun& run)
{
    QString text = run.Bold ? QStringLiteral("**") : QString();
    if (run.Colour == kHopperColourRed)
        text += QStringLiteral("red:");
    else if (run.Colour == kHopperColourAmber)
        text += QStringLiteral("amber:");
    return text + run.Text;
}

QStringList Render(const QList<HopperParagraph>& checklist)
{
    QStringList lines;
    for (const HopperParagraph& p : checklist)
        lines << (p.Break ? QStringLiteral("<br>") : RenderRun(p.First) + QStringLiteral(" | ") + RenderRun(p.Second));
    return lines;
}

// Expected lines in Render's form; the label constants end with the separator, so the second run's
// rendering is appended to them.
const QString kShear = QStringLiteral("**Shear Cell Data: | ");
const QString kWall = QStringLiteral("**Wall Friction Data: | ");
const QString kComp = QStringLiteral("**Compressibility Data: | ");
const QString kSel = QStringLiteral(" - Series Selected: | ");
const QString kPre = QStringLiteral(" - Pre-Shear Selected: | ");
const QString kBr = QStringLiteral("<br>");

class HopperChecklist : public HopperSession {};

TEST_F(HopperChecklist, LinesVerdictAndSelectionOverBuilderFiles)
{
    // a, b and c differ only in the third decimal of their stress, so at two decimals they make
    // one pre-shear value; e carries a material with braces and backslash and its own batch code.
    ASSERT_TRUE(ImportAll({ShearFile(QStringLiteral("a"), 3.001F), ShearFile(QStringLiteral("b"), 3.004F),
                           ShearFile(QStringLiteral("c"), 3.003F), ShearFile(QStringLiteral("d"), 6.0F),
                           ShearFile(QStringLiteral("e"), 9.0F, QStringLiteral("{\\b Lactose}"), QStringLiteral("L-7")),
                           Sample(QStringLiteral("wall-friction.tzb"), QStringLiteral("wf"), QStringLiteral("Limestone powder")),
                           Sample(QStringLiteral("compressibility.tzb"), QStringLiteral("comp"), QStringLiteral("Limestone powder")),
                           Timed(QStringLiteral("timed"), 9.0F)}));
    // The shear-cell series are picked by stress and the others by type number; timed is the
    // type-35 series from the timed file.
    clsSeries* a = ShearAt(3.001F);
    clsSeries* b = ShearAt(3.004F);
    clsSeries* c = ShearAt(3.003F);
    clsSeries* d = ShearAt(6.0F);
    clsSeries* e = ShearAt(9.0F);
    clsSeries* wf = First(34);
    clsSeries* comp = First(64);
    clsSeries* timed = First(35);
    ASSERT_TRUE(a && b && c && d && e && wf && comp && timed);
    // English formatting, so stresses print as 3.00 with a decimal point.
    test::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));

    const QString tab = QStringLiteral("\t");
    // A tab, then the zero-count text shown when a kind has no series.
    const QString none = tab + QStringLiteral("0   (At least 1 is required)");
    struct Case {
        const char* name;
        QList<clsSeries*> series;
        QString preNote;
        bool result;
        QStringList lines;
    };
    // Each case gives the series handed over, the optional pre-note, the expected verdict and the
    // expected rendered lines.
    const QList<Case> cases = {
        {"stresses differing in the third decimal are one",
         {a, b, c, wf, comp},
         QString(),
         false,
         {kShear, kSel + tab + QStringLiteral("3"),
          kPre + QStringLiteral("**red:\t1 (3.00 kPa)   (3 Different Values Required)"), kBr, kWall, kSel + tab + "1", kBr,
          kComp, kSel + tab + "1", kBr}},
        {"shear only: two series, no wall friction, no compressibility",
         {a, d},
         QString(),
         false,
         {kShear, kSel + QStringLiteral("**red:\t2  (3 Required)"),
          kPre + QStringLiteral("**red:\t2 (3.00, 6.00 kPa)   (3 Different Values Required)"), kBr, kWall,
          kSel + QStringLiteral("**red:") + none, kBr, kComp, kSel + QStringLiteral("**red:") + none, kBr}},
        {"a time-consolidation series is not counted",
         {a, d, timed, wf, comp},
         QString(),
         false,
         {kShear, kSel + QStringLiteral("**red:\t2  (3 Required)"),
          kPre + QStringLiteral("**red:\t2 (3.00, 6.00 kPa)   (3 Different Values Required)"), kBr, kWall,
          kSel + tab + "1", kBr, kComp, kSel + tab + "1", kBr}},
        {"enough, headed by the pre-note, two materials and batches warned in amber",
         {e, a, d, wf, comp, timed},
         QStringLiteral("For Currently Selected Series:"),
         true,
         {QStringLiteral("**For Currently Selected Series: | "), kBr, kShear, kSel + tab + "3",
          kPre + tab + QStringLiteral("3 (3.00, 6.00, 9.00 kPa)"), kBr, kWall, kSel + tab + "1", kBr, kComp,
          kSel + tab + "1", kBr,
          QStringLiteral("**amber:WARNING: | **amber:\t\tMultiple Materials are being used  [{\\b Lactose}, "
                         "Limestone powder]"),
          QStringLiteral("**amber:WARNING: | **amber:\t\tMultiple Batch Codes are being used  [B-2023-04, L-7]")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HopperSelection selection;
        QList<HopperParagraph> checklist;
        // HopperAvailable fills both the selection and the checklist and returns the verdict.
        EXPECT_EQ(HopperAvailable(k.series, k.preNote, selection, checklist), k.result);
        EXPECT_EQ(Render(checklist), k.lines) << Render(checklist).join(u'\n').toStdString();
        // Series of other types bring nothing: no file, no material.
        for (qint32 i = 1; i <= selection.DataFiles.Count(); ++i)
            EXPECT_NE(selection.DataFiles.Item(i)->AnalysisTypeID(), 35);
    }

    // The stresses in the user's number format.
    {
        // Under the German locale the same stresses come out with decimal commas.
        test::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        HopperSelection selection;
        QList<HopperParagraph> checklist;
        ASSERT_TRUE(HopperAvailable({a, d, e, wf, comp}, QString(), selection, checklist));
        // Paragraph 2 is the pre-shear line: it follows the shear-cell heading and the series
        // count.
        EXPECT_EQ(checklist.value(2).Second.Text, QStringLiteral("\t3 (3,00, 6,00, 9,00 kPa)"));
    }

    // The selection of the full case: the series by kind, every file once,
    // the texts collected and the date range of the files.
    HopperSelection selection;
    QList<HopperParagraph> checklist;
    // a is passed twice and kept twice among the shear-cell series, while the five files are e, a,
    // d, wf and comp, with timed adding none.
    ASSERT_TRUE(HopperAvailable({e, a, d, wf, comp, timed, a}, QString(), selection, checklist));
    EXPECT_EQ(HopperSeries(selection.ShearCellSeries), (QList<clsSeries*>{e, a, d, a}));
    EXPECT_EQ(HopperSeries(selection.WallFrictionSeries), QList<clsSeries*>{wf});
    EXPECT_EQ(HopperSeries(selection.CompressibilitySeries), QList<clsSeries*>{comp});
    EXPECT_EQ(selection.DataFiles.Count(), 5);
    // Operators and log references are gathered from the files and joined with commas; each is a
    // single value here.
    EXPECT_EQ(selection.Operators->GetStringList(false, QStringLiteral(",")), QStringLiteral("A. Operator"));
    EXPECT_EQ(selection.LogRefs->GetStringList(false, QStringLiteral(",")), QStringLiteral("LR-118"));
    ASSERT_TRUE(selection.FirstTestDate.isValid());
    EXPECT_EQ(selection.FirstTestDate.date(), QDate(2023, 3, 15));
    EXPECT_LE(selection.FirstTestDate, selection.LastTestDate);

    // Nothing usable: no dates at all rather than the zero date, and the
    // whole session's verdict counts the shear-cell series of type 33 only.
    ASSERT_FALSE(HopperAvailable({timed}, QString(), selection, checklist));
    // After a failing call with only the timed series, the selection holds no dates, no files and
    // no materials.
    EXPECT_FALSE(selection.FirstTestDate.isValid());
    EXPECT_FALSE(selection.LastTestDate.isValid());
    EXPECT_EQ(selection.DataFiles.Count(), 0);
    EXPECT_EQ(selection.Materials->count(), 0);
    QString rtf;
    // The session-wide check sees five shear-cell series at three distinct stresses plus
    // wall-friction and compressibility series, so its verdict is true even though the last
    // selection failed.
    EXPECT_TRUE(App().CanDoHopperDesign(rtf, QString()));

    // The checklist as the panel shows it: plain runs, the braces literal.
    QTextDocument document;
    ASSERT_TRUE(HopperAvailable({e, a, d, wf, comp}, QString(), selection, checklist));
    // One text block per paragraph, breaks included, with the material text kept literal rather
    // than read as RTF.
    HopperChecklistDocument(checklist, document);
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("[{\\b Lactose}, Limestone powder]")));
    EXPECT_EQ(document.blockCount(), checklist.size());
}

TEST_F(HopperChecklist, RtfReadByLibreOfficeShowsTheLinesInOrder)
{
    ASSERT_TRUE(ImportAll({ShearFile(QStringLiteral("a"), 3.0F), ShearFile(QStringLiteral("b"), 6.0F),
                           ShearFile(QStringLiteral("c"), 9.0F, QStringLiteral("{\\b x}"))}));
    HopperSelection selection;
    QString rtf;
    QList<HopperParagraph> checklist;
    // Shear-cell series only, with no wall friction or compressibility, so the verdict is false,
    // but the RTF and the checklist are still written; the note holds an RTF control word that
    // must come out as text.
    EXPECT_FALSE(App().HopperAvailable(SeriesOfType(33), selection, rtf, QStringLiteral("Note \\par"), &checklist));
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    // In RTF, \fs18 sets the font size in half-points, so 9 pt.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs18")));
    const QString path = dir.filePath(QStringLiteral("checklist.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // toLatin1 writes one byte per character.
    file.write(rtf.toLatin1());
    file.close();
    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    const QString out = dir.filePath(QStringLiteral("txt"));
    QDir().mkpath(out);
    const QStringList written = test::ConvertWithOffice({path}, QStringLiteral("txt:Text (encoded):UTF8"), out);
    ASSERT_EQ(written.size(), 1);
    QFile text(QDir(out).filePath(written.first()));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text.readAll()).split(u'\n')) {
        // A run of blanks comes back with a six-per-em space before each blank.
        const QString trimmed = QString(line).remove(QChar(0x2006)).trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    // Every non-empty paragraph, in order, as the two runs side by side.
    QStringList expected;
    for (const HopperParagraph& p : checklist) {
        // Breaks give no text line, so they are left out; each paragraph's two runs are joined and
        // trimmed like the lines read back.
        if (!p.Break)
            expected << (p.First.Text + p.Second.Text).trimmed();
    }
    EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // The note heads the document, its control word kept as literal text.
    EXPECT_TRUE(lines.first() == QStringLiteral("Note \\par"));
    // The braces come back as text, the materials in the listing order of the
    // user's language (where punctuation stands among letters differs).
    QStringList materials{QStringLiteral("Limestone powder"), QStringLiteral("{\\b x}")};
    // Sorted with the same listing order the checklist uses, so the expected order follows the
    // user's language.
    SortTextsForListing(materials);
    EXPECT_TRUE(lines.last().contains(u'[' + materials.join(QStringLiteral(", ")) + u']')) << lines.last().toStdString();
}

} // namespace
} // namespace sorvala
