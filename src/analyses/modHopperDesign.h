#pragma once
#include "foundation/KeyedCollection.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QTextDocument;

namespace sorvala {

class clsDataFile;
class clsSeries;
class clsStringList;

// Analysis types a hopper design draws on.
constexpr qint32 kHopperTypeShearCell = 33;
constexpr qint32 kHopperTypeWallFriction = 34;
constexpr qint32 kHopperTypeCompressibility = 64;

// Colour indexes of the checklist's runs (those of the RTF builder's table).
constexpr qint32 kHopperColourText = 0;
constexpr qint32 kHopperColourRed = 5;
constexpr qint32 kHopperColourAmber = 8;

// One run of checklist text.
struct HopperRun {
    QString Text;
    bool Bold = false;
    qint32 Colour = kHopperColourText;
};

// One checklist paragraph of two runs, or a paragraph break alone.
struct HopperParagraph {
    HopperRun First;
    HopperRun Second;
    bool Break = false;
};

// What the series of a hopper design bring with them. The series are held
// by their registry ids and resolved at use, so a series the session has
// released since counts as none.
struct HopperSelection {
    std::shared_ptr<clsStringList> Materials;
    std::shared_ptr<clsStringList> Batches;
    std::shared_ptr<clsStringList> LogRefs;
    std::shared_ptr<clsStringList> Operators;
    QList<qint32> ShearCellSeries;
    QList<qint32> WallFrictionSeries;
    QList<qint32> CompressibilitySeries;
    KeyedCollection<clsDataFile> DataFiles;
    // Invalid when no series has a test date.
    QDateTime FirstTestDate;
    QDateTime LastTestDate;
};

// The series still alive among the ids, in order.
QList<clsSeries*> HopperSeries(const QList<qint32>& ids);

// Every series of every main graph of the session that the hopper-design and
// time-consolidation lists offer, in group and list order.
QList<clsSeries*> HopperSessionSeries();

// Whether the lists offer the series: a shear-cell series only where its graph
// runs the shear-cell analysis over it (a user group whose first file is of
// another kind never analyses it, so it holds no results); every other series.
bool HopperListOffers(const clsSeries& series);

// The results of a shear-cell series that a design reads and that its
// analysis did not work out ("MPS", "AIF (E)", "UYS"), joined with ", ";
// empty when it has them all.
QString HopperMissingShearResults(const clsSeries& series);

// Sorts the source series into the selection (made afresh: whatever it held
// is replaced) and writes the checklist: what the series supply, what is
// missing (red) and what looks inconsistent (amber). True when they suffice
// for a hopper design: at least three shear-cell series at three or more
// pre-shear stresses different after rounding to two decimals, one
// wall-friction and one compressibility series. Only types 33, 34 and 64
// count; every other series is ignored with everything it brings. A
// non-empty pre-note heads the checklist in bold. With requireResults, a
// shear-cell series that lacks a result the design reads is named in the
// checklist (red) and left out of the selection with everything it brings;
// without it, such a series counts as the others do.
bool HopperAvailable(const QList<clsSeries*>& source, const QString& preNote, HopperSelection& selection,
                     QList<HopperParagraph>& checklist, bool requireResults = true);

// The colour of a checklist colour index.
QColor HopperRunColour(qint32 colour);

// The checklist as a document of plain-text runs (nothing in a run is read
// as markup), at 9 points.
void HopperChecklistDocument(const QList<HopperParagraph>& checklist, QTextDocument& document);

} // namespace sorvala
