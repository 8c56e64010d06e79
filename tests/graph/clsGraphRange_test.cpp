// Axis ranges: the range check, the tick spacing (against an independent float32
// script) and the "GraphRange" element.
#include "graph/clsGraphRange.h"

#include "foundation/modGeneral.h"
#include "foundation/modXML.h"
#include "support/PythonOracle.h"
#include "support/ScopedLocale.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace sorvala;
using test::kLocales;
using test::ScopedLocale;

namespace {

// Sets Min and then Max on a new range, so every automatic switch keeps its default and Range ends
// up as Max - Min (7.5 - 2 = 5.5 in the first test).
clsGraphRange RangeOf(float min, float max)
{
    clsGraphRange range;
    range.Min(min);
    range.Max(max);
    return range;
}

// Turns automatic spacing off before storing the tick, so CalcTickSpacing starts from this tick
// instead of computing one.
clsGraphRange FixedTick(float min, float max, float tick)
{
    clsGraphRange range = RangeOf(min, max);
    range.UseAutoTick(false);
    range.Tick(tick);
    return range;
}

// A tick left from an earlier pass while the spacing is automatic.
clsGraphRange StoredTick(float min, float max, float tick)
{
    clsGraphRange range = RangeOf(min, max);
    range.Tick(tick);
    return range;
}

// Returns the float's exact bit pattern as eight hex digits (1.0f gives 3f800000), so the script
// receives the same float32 values with no decimal rounding on the way.
QString Bits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QStringLiteral("%1").arg(bits, 8, 16, QLatin1Char('0'));
}

// The tick rule written independently: every Single result rounded through float32,
// the order of magnitude rounded half to even, and the widened tick rounded to one
// decimal by its exact binary value with halves away from zero, as the program's
// number texts round.
const char* kTickOracle = R"PY(
import sys, struct, math
from decimal import Decimal, ROUND_HALF_UP

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

def from_bits(h):
    return struct.unpack('<f', struct.pack('<I', int(h, 16)))[0]

def to_bits(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', x))[0]

def nice(m):
    for limit, n in ((1, 1), (2, 2), (4, 4), (5, 5)):
        if m <= limit:
            return n
    return 10

def usable(x):
    return x > 0 and math.isfinite(x)

def automatic(span):
    step = f32(span / 10)
    if step == 0 or not math.isfinite(step):
        return None
    e = round(f32(math.log(abs(step)) / math.log(10)))
    m = f32(10.0 ** (-e) * step)
    t = f32(10.0 ** e * nice(m))
    return t if usable(t) else None

for line in sys.stdin.read().split('\n'):
    if not line.strip():
        continue
    lo, hi, tick, auto = line.split()
    lo, hi, tick = from_bits(lo), from_bits(hi), from_bits(tick)
    span = f32(hi - lo)
    if span == 0 or not math.isfinite(span):
        print('F')
        continue
    t = tick if auto == '0' and usable(tick) else automatic(span)
    if t is None:
        print('F')
        continue
    if f32(span / t) > 32:
        w = f32(span / 32)
        r = f32(float(Decimal(w).quantize(Decimal('0.1'), rounding=ROUND_HALF_UP)))
        t = r if r > 0 else w
    print(to_bits(t))
)PY";

} // namespace

TEST(clsGraphRange, NewRangeAndSwitches)
{
    clsGraphRange range;
    EXPECT_TRUE(range.UseAutoMin() && range.UseAutoMax() && range.UseAutoTick());
    EXPECT_EQ(range.BufferMinValue(), 2.0f);
    EXPECT_EQ(range.BufferMaxValue(), 2.0f);
    EXPECT_EQ(range.EnsureZeroIsVisible(), -1.0f);
    EXPECT_TRUE(range.HasNoData());

    // Any non-zero value turns zero visibility on; it reads back as -1.
    range.EnsureZeroIsVisible(0.5f);
    EXPECT_EQ(range.EnsureZeroIsVisible(), -1.0f);
    range.EnsureZeroIsVisible(0.0f);
    EXPECT_EQ(range.EnsureZeroIsVisible(), 0.0f);

    // Min and Max keep Range; UseAutoAll resets switches and margins, not values.
    range.Min(2.0f);
    range.Max(7.5f);
    EXPECT_EQ(range.Range(), 5.5f);
    range.BufferMinValue(5.0f);
    range.UseAutoAll(false);
    EXPECT_FALSE(range.UseAutoMin() || range.UseAutoMax() || range.UseAutoTick());
    EXPECT_EQ(range.BufferMinValue(), 2.0f);
    EXPECT_EQ(range.EnsureZeroIsVisible(), -1.0f);
    EXPECT_EQ(range.Min(), 2.0f);

    // DataMin alone is enough to mark the range as holding data; Clear forgets the data but keeps
    // the ends.
    range.DataMin(-1.0f);
    EXPECT_FALSE(range.HasNoData());
    range.Clear();
    EXPECT_TRUE(range.HasNoData());
    EXPECT_EQ(range.Min(), 2.0f);
}

TEST(clsGraphRange, CheckRange)
{
    struct Case {
        const char* name;
        float dataMin, dataMax;
        bool zeroVisible, autoEnds;
        float min, max; // the ends before the check
        float expectedMin, expectedMax;
    };
    // With zero visible, 5..10 pulls Min to 0 and adds 0.2, which is 2% of the 10 span, to Max
    // only. Without zero, 10..60 gets Max 61, and Min 8.98 matches 2% of the widened span 61 - 10
    // = 51. A single value, or no data, is widened by 0.025 each way, and so is a fixed span of
    // 0.03. A narrow span that touches zero keeps zero and moves its other end to make a 0.05
    // span. Fixed ends of a wide span get no margin.
    const Case cases[] = {
        {"data 5..10", 5, 10, true, true, 5, 10, 0, 10.2f},
        {"data -10..-5", -10, -5, true, true, -10, -5, -10.2f, 0},
        {"data 10..60, zero not needed", 10, 60, false, true, 10, 60, 8.98f, 61},
        {"one value 3", 3, 3, false, true, 3, 3, 2.975f, 3.025f},
        {"no data", 0, 0, true, true, 0, 0, -0.025f, 0.025f},
        {"fixed 10..10.03 is widened", 10, 10.03f, true, false, 10, 10.03f, 9.975f, 10.055f},
        {"narrow from 0", 0.01f, 0.02f, true, false, 0, 0.02f, 0, 0.05f},
        {"narrow up to 0", -0.02f, -0.01f, true, false, -0.02f, 0, -0.05f, 0},
        {"fixed ends keep their margins", 5, 10, true, false, 4, 11, 4, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraphRange range = RangeOf(c.min, c.max);
        range.DataMin(c.dataMin);
        range.DataMax(c.dataMax);
        range.EnsureZeroIsVisible(c.zeroVisible ? -1.0f : 0.0f);
        range.UseAutoMin(c.autoEnds);
        range.UseAutoMax(c.autoEnds);
        const float rangeBefore = range.Range();
        range.CheckRange();
        EXPECT_FLOAT_EQ(range.Min(), c.expectedMin);
        EXPECT_FLOAT_EQ(range.Max(), c.expectedMax);
        // The check writes the ends directly; Range still says what the Lets left.
        EXPECT_EQ(range.Range(), rangeBefore);
    }
}

TEST(clsGraphRange, TickSpacing)
{
    struct Case {
        const char* name;
        clsGraphRange range;
        float tick;
    };
    // The automatic cases follow the rule in kTickOracle: span / 10 gives a step, its power of ten
    // is rounded, and the factor left over is raised to 1, 2, 4, 5 or 10. For 0..25 the step 2.5
    // has log10 0.40, giving 10^0, and 2.5 rises to 4. For 0..3 the step 0.3 gives 10^-1, and 3
    // rises to 4, so the tick is 0.4. A fixed tick that leaves more than 32 intervals becomes span
    // / 32 rounded to one decimal, so 100 / 32 = 3.125 gives 3.1; 5 on 0..100 leaves 20 intervals
    // and is kept.
    const Case cases[] = {
        {"0..100", RangeOf(0, 100), 10},      {"0..7", RangeOf(0, 7), 1},
        {"0..35", RangeOf(0, 35), 10},        {"0..25", RangeOf(0, 25), 4},
        {"0..15", RangeOf(0, 15), 2},         {"0..1", RangeOf(0, 1), 0.1f},
        {"0..0.05", RangeOf(0, 0.05f), 0.01f}, {"0..3", RangeOf(0, 3), 0.4f},
        {"8.98..61", RangeOf(8.98f, 61), 10},
        {"fixed 1 on 0..100 gives 32 intervals at most", FixedTick(0, 100, 1), 3.1f},
        {"fixed 5 on 0..100 is kept", FixedTick(0, 100, 5), 5},
        // 1 / 32 rounds to 0.0: the unrounded value is used.
        {"fixed 0.01 on 0..1", FixedTick(0, 1, 0.01f), 1.0f / 32.0f},
        {"negative fixed tick counts as automatic", FixedTick(0, 1, -0.5f), 0.1f},
        {"zero fixed tick counts as automatic", FixedTick(0, 100, 0), 10},
        {"stored tick with automatic on is recomputed", StoredTick(0, 100, 3), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraphRange range = c.range;
        // The -7 marks an output left untouched, which the failing cases below rely on; on success
        // the tick must be positive and is also stored in the range.
        float tick = -7.0f;
        ASSERT_TRUE(range.CalcTickSpacing(tick));
        EXPECT_FLOAT_EQ(tick, c.tick);
        EXPECT_EQ(range.Tick(), tick);
        EXPECT_GT(tick, 0.0f);
    }

    // No span, or one that is not a number: no ticks, nothing changed.
    const float inf = std::numeric_limits<float>::infinity();
    const clsGraphRange spanless[] = {RangeOf(3, 3), RangeOf(0, 0), FixedTick(2, 2, 0.5f), RangeOf(-inf, 1),
                                      RangeOf(0, std::nanf(""))};
    for (const clsGraphRange& r : spanless) {
        SCOPED_TRACE(r.Max());
        clsGraphRange range = r;
        const float stored = range.Tick();
        float tick = -7.0f;
        EXPECT_FALSE(range.CalcTickSpacing(tick));
        EXPECT_EQ(tick, -7.0f);
        EXPECT_EQ(range.Tick(), stored);
    }
}

// The widened tick rounds exactly as the program's one-decimal number texts do.
TEST(clsGraphRange, WidenedTickRoundsLikeTheNumberTexts)
{
    ScopedLocale c(QLocale::c());
    // A fixed tick of 0.001 on spans from 0.2 to 80 always gives at least 200 intervals, so every
    // pass is widened to span / 32. The expected tick is that value formatted with one decimal and
    // read back. When the text reads as 0 the unrounded value is expected instead: span 0.2 gives
    // 0.00625, which formats as 0.0, so 0.00625 is kept. The C locale keeps the parse independent
    // of the machine's setting.
    for (qint32 i = 1; i <= 400; ++i) {
        const float span = 0.2f * static_cast<float>(i);
        SCOPED_TRACE(span);
        clsGraphRange range = FixedTick(0, span, 0.001f);
        float tick = 0.0f;
        ASSERT_TRUE(range.CalcTickSpacing(tick));
        const float widened = span / 32.0f;
        double text = 0.0;
        ASSERT_TRUE(TextToDouble(FormatWithDecimals(widened, 1), text));
        EXPECT_EQ(tick, text > 0.0 ? static_cast<float>(text) : widened);
    }
}

TEST(clsGraphRange, TickSpacingAgreesWithFloat32Script)
{
    struct Input {
        float min, max, tick;
        bool automatic;
    };
    QList<Input> inputs;
    // Near the large starting points a float step is coarse, so min + span rounds. The script
    // receives max as bits and computes the span itself, so both sides see the same rounded
    // values.
    const float mins[] = {0.0f, -3.0f, 2.5f, -0.0125f, 1000.0f, -75000.0f};
    for (float min : mins) {
        // The spans grow geometrically from 0.003 * 1.13 up to 0.003 * 1.13^160. Each span appears
        // once as automatic and once with a fixed tick between span / 5 and span / 94, so the
        // fixed cases fall on both sides of the 32-interval limit.
        for (qint32 k = 1; k <= 160; ++k) {
            const float span = 0.003f * std::pow(1.13f, static_cast<float>(k));
            inputs.append({min, min + span, 0.0f, true});
            inputs.append({min, min + span, span / (5.0f + static_cast<float>(k % 90)), false});
        }
        // For each starting point there is one zero span, which the script answers with F, and one
        // negative fixed tick, which falls back to automatic spacing.
        inputs.append({min, min, 0.0f, true});
        inputs.append({min, min + 1.0f, -0.25f, false});
    }
    // Spans whose widened tick lies exactly halfway between two decimals.
    for (float span : {8.0f, 24.0f, 40.0f, 56.0f})
        inputs.append({0.0f, span, 0.001f, false});

    QStringList lines;
    for (const Input& in : inputs)
        lines << QStringLiteral("%1 %2 %3 %4").arg(Bits(in.min), Bits(in.max), Bits(in.tick), in.automatic ? "1" : "0");
    // The script answers one line per input, either the tick's bits or F, in input order; that is
    // why the sizes must match before the lines are compared.
    const QStringList expected =
        QString::fromLatin1(test::RunPythonOracle(QString::fromLatin1(kTickOracle), lines.join(u'\n').toLatin1()))
            .trimmed()
            .split(u'\n');
    ASSERT_EQ(expected.size(), inputs.size());
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        SCOPED_TRACE(lines[i].toStdString());
        // The given tick is stored before the switch takes the input's setting; the automatic
        // inputs carry tick 0, which the script ignores.
        clsGraphRange range = FixedTick(in.min, in.max, in.tick);
        range.UseAutoTick(in.automatic);
        float tick = 0.0f;
        const bool ok = range.CalcTickSpacing(tick);
        EXPECT_EQ(ok ? Bits(tick) : QStringLiteral("F"), expected[i].trimmed());
    }
}

TEST(clsGraphRange, SavedElement)
{
    // Repeated for every locale in kLocales; the saved texts must not change with it.
    for (const auto& run : kLocales) {
        SCOPED_TRACE(run.name);
        ScopedLocale locale(run.locale);
        clsGraphRange range = RangeOf(-1.5f, 12.25f);
        range.UseAutoMax(false);
        range.Tick(2.5f);
        range.DataMin(-1.0f);
        range.DataMax(12.0f);
        range.BufferMinValue(3.0f);
        range.BufferMaxValue(0.0f);
        range.EnsureZeroIsVisible(0.0f);

        pugi::xml_document doc;
        pugi::xml_node graph = doc.append_child("Graph");
        pugi::xml_node element = range.XML_Save(graph, QStringLiteral("Y1Range"));
        EXPECT_STREQ(element.attribute("Type").value(), "GraphRange");
        QStringList children;
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
            children << QString::fromUtf8(c.name());
        // The children are compared as a whole list, so both their order and their count matter.
        EXPECT_EQ(children, QStringList({"UseAutoMin", "UseAutoMax", "UseAutoTick", "Min", "Max", "Tick", "DataMin",
                                         "DataMax", "Range", "BufferMinValue", "BufferMaxValue",
                                         "EnsureZeroIsVisible"}));
        // Booleans are saved as 0 and -1.
        EXPECT_STREQ(element.child("UseAutoMax").text().get(), "0");
        EXPECT_STREQ(element.child("UseAutoMin").text().get(), "-1");
        // Stored numbers use "." whatever the locale, so a session reads the same everywhere.
        EXPECT_STREQ(element.child("Max").text().get(), "12.25");

        // Range is read as saved, not recomputed from the ends.
        element.child("Range").text().set("99");
        clsGraphRange loaded;
        QString errors;
        EXPECT_TRUE(loaded.XML_Load(element, QStringLiteral("Y1Range"), errors));
        EXPECT_TRUE(loaded.UseAutoMin());
        EXPECT_FALSE(loaded.UseAutoMax());
        EXPECT_EQ(loaded.Min(), -1.5f);
        EXPECT_EQ(loaded.Max(), 12.25f);
        EXPECT_EQ(loaded.Tick(), 2.5f);
        EXPECT_EQ(loaded.DataMin(), -1.0f);
        EXPECT_EQ(loaded.DataMax(), 12.0f);
        EXPECT_EQ(loaded.Range(), 99.0f);
        EXPECT_EQ(loaded.BufferMinValue(), 3.0f);
        EXPECT_EQ(loaded.BufferMaxValue(), 0.0f);
        EXPECT_EQ(loaded.EnsureZeroIsVisible(), 0.0f);

        // A partial element loads what it has and says False.
        element.remove_child("Tick");
        clsGraphRange partial;
        partial.Tick(4.0f);
        // With Tick missing, the earlier 4 stays in place, and the failure shows only in the
        // return value, since errors stays empty.
        EXPECT_FALSE(partial.XML_Load(element, QStringLiteral("Y1Range"), errors));
        EXPECT_EQ(partial.Tick(), 4.0f);
        EXPECT_EQ(partial.Max(), 12.25f);
        EXPECT_TRUE(errors.isEmpty());

        // The saved file must also pass xmllint, which has to be installed for this test to run.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("range.xml"));
        ASSERT_TRUE(doc.save_file(path.toLocal8Bit().constData()));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        ASSERT_TRUE(lint.waitForFinished(120000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
}
