// The tick lists' texts of a series' files: the same counts and joined texts
// the series' own file lists give, whatever the series holds, and kept from
// one refill to the next only while a file's front is unchanged.
#include "../series/SeriesTestSupport.h"

#include "analyses/TickListGrid.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/KeyedCollection.h"
#include "series/clsSeries.h"

#include <functional>

using namespace sorvala;

namespace {

// The fixture imports test files into the session, removes them again, and builds the texts the
// tick lists should show from the series' own lists.
class TickListFileTextsTest : public test::SeriesSessionTest {
protected:
    // A file of two steps with its own header texts.
    std::shared_ptr<clsDataFile> File(const QString& name, const QString& material, const QString& program,
                                      const QString& vessel)
    {
        test::DataFileBuilder builder(31);
        builder.header().Material = material;
        builder.header().Batch = QString();
        builder.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + program + QStringLiteral(".tzs");
        builder.vessel().Name = vessel;
        // Two steps, so a test can point at either step 0 or step 1 of the same file.
        builder.AppendDataSet(test::DS::Traverse(0, 20, 90.0F, 30.0F));
        builder.AppendDataSet(test::DS::Traverse(0, 20, 90.0F, 30.0F));
        builder.AppendEndOfFile();
        return Import(name, builder, 16);
    }

    // What the series' own lists give, as the tick lists show it.
    static TickListFileTexts Expected(const clsSeries& series, bool joinSingleFile)
    {
        std::shared_ptr<clsStringList> names;
        std::shared_ptr<clsStringList> programs;
        std::shared_ptr<clsStringList> materials;
        std::shared_ptr<clsStringList> vessels;
        // The series fills four lists of distinct texts here: file names, programs, materials and
        // vessels.
        series.GetDataFileInformation(names, programs, materials, vessels);
        KeyedCollection<clsDataFile> files;
        // Every file of the series, gathered so that each listed text can be matched against the
        // spellings the files themselves hold.
        series.AddDataFileListToColl(files);
        // The tick lists name the distinct texts alphabetically (case
        // ignored, then by case), whatever order the series met its files in;
        // of texts that differ only in case the one listed first stands for
        // them all.
        const auto before = [](const QString& a, const QString& b) {
            // A case-blind comparison first, and plain comparison only to break a tie, so
            // "LACTOSE" sorts before "Lactose" because 'A' (65) comes before 'a' (97).
            const int folded = a.compare(b, Qt::CaseInsensitive);
            return folded != 0 ? folded < 0 : a < b;
        };
        const auto join = [&](const clsStringList& list, qint32 code) {
            QStringList texts;
            for (qint32 i = 0; i < list.count(); ++i) {
                QString text = list.StrListItem(i)->Value();
                // Each file's text under the code passed with this list replaces the listed text
                // when it is the same word spelled earlier in that order; a listed "Lactose"
                // becomes "LACTOSE" once "beta" is in the series.
                for (const auto& file : files) {
                    const QString variant = file->DFVariableText(code);
                    if (variant.compare(text, Qt::CaseInsensitive) == 0 && before(variant, text))
                        text = variant;
                }
                texts.append(text);
            }
            // Sorting comes before the empty text is removed, and the counts below are taken from
            // the lists, so an empty material still counts while adding nothing to the joined
            // text.
            std::sort(texts.begin(), texts.end(), before);
            texts.removeAll(QString());
            return texts.join(QStringLiteral(", "));
        };
        TickListFileTexts texts;
        texts.FileCount = names->count();
        // Without joinSingleFile a series of one file leaves Files empty, while its count is still
        // set.
        if (joinSingleFile || texts.FileCount > 1)
            texts.Files = join(*names, 15);
        texts.Programs = join(*programs, 9);
        texts.ProgramCount = programs->count();
        texts.Materials = join(*materials, 20);
        texts.MaterialCount = materials->count();
        texts.Vessels = join(*vessels, 22);
        texts.VesselCount = vessels->count();
        const KeyedCollection<clsDataFile> tests = series.DataFileList();
        // The collection is read from index 1 once it is known to hold something; FirstTestFile is
        // compared as a pointer, so it must be that very file.
        texts.FirstTestFile = tests.Count() > 0 ? tests.Item(1).get() : nullptr;
        return texts;
    }

    static void ExpectSame(const TickListFileTexts& got, const TickListFileTexts& want)
    {
        EXPECT_EQ(got.Files, want.Files);
        EXPECT_EQ(got.FileCount, want.FileCount);
        EXPECT_EQ(got.Programs, want.Programs);
        EXPECT_EQ(got.ProgramCount, want.ProgramCount);
        EXPECT_EQ(got.Materials, want.Materials);
        EXPECT_EQ(got.MaterialCount, want.MaterialCount);
        EXPECT_EQ(got.Vessels, want.Vessels);
        EXPECT_EQ(got.VesselCount, want.VesselCount);
        EXPECT_EQ(got.FirstTestFile, want.FirstTestFile);
    }

    static void RemoveFromSession(const clsDataFile& file)
    {
        clsStringList names;
        names.AddStr(file.DFNameFull());
        KeyedCollection<clsDataFile> removed;
        // The file is removed by its full name from the application's list; exactly one removal is
        // required, so a name matching no file fails the test.
        App().DataFileList()->RemoveFileList(names, removed);
        ASSERT_EQ(removed.Count(), 1);
    }
};

TEST_F(TickListFileTextsTest, SeriesTextsMatchTheSeriesOwnLists)
{
    // Entries 0 to 9 stay in the session; entry 10, "gone", is removed below but kept alive by its
    // shared pointer, so series can still hold its steps.
    QList<std::shared_ptr<clsDataFile>> files;
    const struct {
        const char* name;
        const char* material;
        const char* program;
        const char* vessel;
    } made[] = {
        {"alpha", "Lactose", "Shear Cell", "Glass"},     {"beta", "LACTOSE", "Shear Cell", "Steel"},
        {"gamma", "", "Timed Shear", "Glass"},           {"delta", "Chalk", "shear cell", ""},
        {"epsilon", "Chalk", "Shear Cell", "Glass"},     {"zeta", "Maize starch", "Timed Shear", "Steel"},
        {"eta", "Talc", "Shear Cell", "Glass"},          {"theta", "talc", "Other", "Steel"},
        {"iota", "Lactose", "Shear Cell", "Glass"},      {"kappa", "Sugar", "Shear Cell", "GLASS"},
        {"gone", "Removed material", "Removed", "Removed"},
    };
    for (const auto& m : made) {
        files.append(File(QString::fromLatin1(m.name), QString::fromLatin1(m.material),
                          QString::fromLatin1(m.program), QString::fromLatin1(m.vessel)));
        ASSERT_TRUE(files.last());
    }
    const std::shared_ptr<clsDataFile> gone = files.last();
    RemoveFromSession(*gone);

    // Points built from step 0 of the chosen files, by their index in files.
    const auto steps = [&](std::initializer_list<qint32> which) {
        QList<std::shared_ptr<clsDataPoint>> points;
        for (qint32 f : which)
            points.append(StepPoint(*files[f], 0));
        return points;
    };
    const struct {
        const char* what;
        std::function<void(clsSeries&)> build;
    } cases[] = {
        {"one file", [&](clsSeries& s) { AddPoint(s, 0, steps({0})); }},
        {"no points", [](clsSeries&) {}},
        {"texts differing in case and an empty one",
         [&](clsSeries& s) {
             AddPoint(s, 0, steps({0, 1, 2}));
             AddPoint(s, 0, steps({3, 1}));
         }},
        {"the same files, the other spellings first",
         [&](clsSeries& s) {
             AddPoint(s, 0, steps({1, 3}));
             AddPoint(s, 0, steps({2, 1, 0}));
         }},
        {"more files than are looked through one by one",
         [&](clsSeries& s) {
             // Twelve steps over ten distinct files, including files met twice, in a single
             // series.
             AddPoint(s, 0, steps({0, 1, 2, 3, 4, 5, 6}));
             AddPoint(s, 0, steps({7, 8, 9, 2, 0}));
         }},
        {"a file gone from the session, listed first",
         [&](clsSeries& s) { AddPoint(s, 0, steps({10, 4, 5})); }},
        {"a second step of a file met again", [&](clsSeries& s) {
             // Step 1 of file 6 comes first and its step 0 later, so the same file is met twice
             // through different steps.
             AddPoint(s, 0, {StepPoint(*files[6], 1), StepPoint(*files[7], 0), StepPoint(*files[6], 0)});
         }},
    };
    // One index serves every case and both passes, with only one BeginRefill per pass, so later
    // series reuse texts kept from earlier ones.
    TickListFileIndex index;
    // Each case runs once without joining a single file's name and once with it.
    for (const bool join : {false, true}) {
        index.BeginRefill();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (join ? ", joined" : ""));
            clsSeries series;
            c.build(series);
            ExpectSame(TickListSeriesFileTexts(series, join, index), Expected(series, join));
        }
    }
}

TEST_F(TickListFileTextsTest, KeptTextsFollowEveryChangeOfAFile)
{
    const auto first = File(QStringLiteral("first"), QStringLiteral("Lactose"), QStringLiteral("Shear Cell"),
                            QStringLiteral("Glass"));
    const auto second = File(QStringLiteral("second"), QStringLiteral("Chalk"), QStringLiteral("Timed"),
                             QStringLiteral("Steel"));
    ASSERT_TRUE(first && second);
    clsSeries series;
    AddPoint(series, 0, {StepPoint(*first, 0), StepPoint(*second, 0)});

    // The front is copied, edited and written back, so the file holds a changed front rather than
    // one altered behind its back.
    const auto editFront = [](clsDataFile& file, const std::function<void(DataFileFront&)>& edit) {
        DataFileFront front = file.Front();
        edit(front);
        file.Front(front);
    };
    // Each row's expected read count is the number of files the index must read again at that
    // refill: two at the first, one after an edit or a rename, none otherwise.
    const struct {
        const char* what;
        std::function<void()> change;
        qint64 read; // files read from the files themselves at the refill
    } cases[] = {
        {"the first refill", [] {}, 2},
        {"nothing changed", [] {}, 0},
        {"a material edited", [&] { editFront(*first, [](DataFileFront& f) { f.Header.Material = "Talc"; }); }, 1},
        {"a vessel edited in place",
         [&] { editFront(*second, [](DataFileFront& f) { f.Vessel.Name[0] = QLatin1Char('Z'); }); }, 1},
        {"a file renamed", [&] { second->DFNameFull(QStringLiteral("/data/renamed.tzb")); }, 1},
        {"a file gone from the session", [&] { RemoveFromSession(*first); }, 0},
        {"nothing changed again", [] {}, 0},
    };
    TickListFileIndex index;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The count is taken before BeginRefill, so both calls of this refill are measured against
        // the same starting point.
        const qint64 before = index.FilesRead();
        index.BeginRefill();
        const TickListFileTexts once = TickListSeriesFileTexts(series, true, index);
        // A second series of the refill over the same files reads none again.
        EXPECT_EQ(index.FilesRead() - before, c.read);
        // A second call in the same refill must return the same texts and add no reads beyond
        // those of the first.
        ExpectSame(TickListSeriesFileTexts(series, true, index), once);
        EXPECT_EQ(index.FilesRead() - before, c.read);
        // Kept texts still have to agree with what the series' own lists give after the change.
        ExpectSame(once, Expected(series, true));
    }
}

} // namespace
