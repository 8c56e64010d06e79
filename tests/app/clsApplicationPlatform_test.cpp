#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "app/modFormHelpers.h"
#include "settings/modGlobals.h"
#include "RecordingWindows.h"
#include "platform/modDesktopApi.h"
#include "platform/IPrinterService.h"
#include "platform/clsMonitors.h"
#include "support/FakeScreens.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestResponders.h"

#include <QWindow>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// The start as the program runs it, with recording windows. A first start
// writes the settings file without the import dialog at start; a later one
// reads what is stored.
void startApplication(bool firstStart = true)
{
    auto windows = std::make_shared<test::RecordingWindows>();
    App().SetWindows(windows);
    if (firstStart)
        App().Opts().Startup_AutoOpenFileImport(false);
    ASSERT_TRUE(App().Initialise());
}

class FakePrinters : public IPrinterService {
public:
    QList<PrinterEntry> printers;
    QString defaultName;
    // How often the print system was asked for its printers or its default.
    mutable int asked = 0;
    QList<PrinterEntry> Printers() const override
    {
        ++asked;
        return printers;
    }
    QString DefaultPrinterName() const override
    {
        ++asked;
        return defaultName;
    }
};

struct ScopedPrinters {
    explicit ScopedPrinters(std::shared_ptr<IPrinterService> s) { SetPrinterService(std::move(s)); }
    ~ScopedPrinters() { SetPrinterService(nullptr); }
};
} // namespace

TEST(clsApplicationPaper, SizesAndTheCustomPaper)
{
    test::ScopedSettingsFolder settings;
    startApplication();
    clsApplication& app = App();
    EXPECT_EQ(app.PaperDimensionCount(), 3);
    // The option's default, 1, is current after the start.
    EXPECT_EQ(app.PaperDimenstionsCurrent(), 1);

    struct SetCase { qint32 index; qint32 limited; const char* name; float width; float height; };
    const SetCase sets[] = {
        {-5, 0, "Custom", 300, 250}, {7, 2, "Letter", 279.4f, 210}, {1, 1, "A4", 297, 210}};
    for (const SetCase& c : sets) {
        SCOPED_TRACE(c.index);
        qint32 index = c.index;
        app.PaperDimenstionsSet(index);
        EXPECT_EQ(index, c.limited);
        EXPECT_EQ(app.PaperDimenstionsCurrent(), c.limited);
        EXPECT_EQ(app.Opts().Display_PaperTypeIndex(), c.limited);
        EXPECT_FLOAT_EQ(app.PaperWidthMM(), c.width);
        EXPECT_FLOAT_EQ(app.PaperHeightMM(), c.height);
        QString name;
        float w = 0, h = 0;
        bool editable = true;
        ASSERT_TRUE(app.PaperDimensions(c.limited, name, w, h, editable));
        EXPECT_EQ(name, QLatin1String(c.name) + QString(32 - qstrlen(c.name), QLatin1Char(' ')));
        EXPECT_EQ(editable, c.limited == 0);
    }
    // A fixed size ignores writes.
    app.PaperWidthMM(500);
    EXPECT_FLOAT_EQ(app.PaperWidthMM(), 297);
    // The custom size is limited to 100..800 mm and stored.
    qint32 custom = 0;
    app.PaperDimenstionsSet(custom);
    struct LimitCase { float written; float expected; };
    const LimitCase limits[] = {{50, 100}, {1000, 800}, {450.5f, 450.5f}};
    for (const LimitCase& c : limits) {
        SCOPED_TRACE(c.written);
        app.PaperWidthMM(c.written);
        app.PaperHeightMM(c.written);
        EXPECT_FLOAT_EQ(app.PaperWidthMM(), c.expected);
        EXPECT_FLOAT_EQ(app.Opts().Display_CustomPaperWidth(), c.expected);
        EXPECT_FLOAT_EQ(app.Opts().Display_CustomPaperHeight(), c.expected);
    }
    // A bad index gives false and leaves the caller's variables.
    QString name = QStringLiteral("kept");
    float w = -1, h = -1;
    bool editable = true;
    EXPECT_FALSE(app.PaperDimensions(3, name, w, h, editable));
    EXPECT_FALSE(app.PaperDimensions(-1, name, w, h, editable));
    EXPECT_EQ(name, QStringLiteral("kept"));

    // A stored custom height of 90 comes back as 100 at the next start.
    app.Opts().Display_CustomPaperHeight(90);
    ReleaseApp();
    startApplication(false);
    qint32 again = 0;
    App().PaperDimenstionsSet(again);
    EXPECT_FLOAT_EQ(App().PaperHeightMM(), 100);
    EXPECT_FLOAT_EQ(App().PaperWidthMM(), 450.5f);
}

TEST(clsApplicationPrinters, ChosenByExactNameWithThePdfPrinterAlwaysThere)
{
    test::ScopedSettingsFolder settings;
    auto printers = std::make_shared<FakePrinters>();
    printers->printers = {{QStringLiteral("Office Laser"), false}, {QStringLiteral("Lab Inkjet"), false}};
    printers->defaultName = QStringLiteral("Lab Inkjet");
    ScopedPrinters scope(printers);
    EXPECT_EQ(GetPrinterDeviceName(), QStringLiteral("Lab Inkjet"));
    const QList<PrinterEntry> all = AvailablePrinters();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(2).DeviceName, QStringLiteral("PDF"));
    EXPECT_TRUE(all.at(2).PrintsToFile);

    // The start picks the system's default printer.
    startApplication();
    EXPECT_EQ(App().CurrentPrinter().DeviceName, QStringLiteral("Lab Inkjet"));
    // With no saved choice the application's default printer is that one too.
    EXPECT_EQ(App().Opts().Printer_DefaultDeviceName(), QStringLiteral("Lab Inkjet"));

    struct Case { const char* name; bool found; const char* current; };
    const Case cases[] = {
        {"office laser", false, "Lab Inkjet"}, // letter case counts
        {"Office Laser", true, "Office Laser"},
        {"", false, "Office Laser"},
        {"PDF", true, "PDF"},
        {"Office Laser ", false, "PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterEntry chosen{QStringLiteral("untouched"), false};
        EXPECT_EQ(App().Printer_SetCurrentPrinter(QString::fromLatin1(c.name), chosen), c.found);
        EXPECT_EQ(chosen.DeviceName, c.found ? QString::fromLatin1(c.name) : QStringLiteral("untouched"));
        EXPECT_EQ(App().CurrentPrinter().DeviceName, QString::fromLatin1(c.current));
    }

    // A system printer called "PDF" is listed once.
    printers->printers.append({QStringLiteral("PDF"), false});
    EXPECT_EQ(AvailablePrinters().size(), 3);
    EXPECT_FALSE(AvailablePrinters().at(2).PrintsToFile);
}

// Asking the print system loads its libraries and may wait on its server: a
// start with stored settings asks it nothing, and the printers are there at the
// first read, as the start would have chosen them.
TEST(clsApplicationPrinters, TheStartLeavesThePrintSystemAloneUntilAPrinterIsRead)
{
    test::ScopedSettingsFolder settings;
    auto printers = std::make_shared<FakePrinters>();
    printers->printers = {{QStringLiteral("Office Laser"), false}, {QStringLiteral("Lab Inkjet"), false}};
    printers->defaultName = QStringLiteral("Lab Inkjet");
    ScopedPrinters scope(printers);
    // The first start stores the default printer with the other settings.
    startApplication();
    ReleaseApp();

    struct Case { const char* label; bool readCurrentFirst; const char* choose; bool found; const char* current; };
    const Case cases[] = {
        {"read first", true, nullptr, false, "Lab Inkjet"},
        // A choice no printer has keeps the default the start would have made.
        {"unknown choice first", false, "Colour Plotter", false, "Lab Inkjet"},
        {"choice first", false, "Office Laser", true, "Office Laser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        printers->asked = 0;
        startApplication(false);
        EXPECT_EQ(printers->asked, 0);
        EXPECT_EQ(App().Opts().Printer_DefaultDeviceName(), QStringLiteral("Lab Inkjet"));
        EXPECT_EQ(printers->asked, 0);
        if (c.choose) {
            PrinterEntry chosen;
            EXPECT_EQ(App().Printer_SetCurrentPrinter(QString::fromLatin1(c.choose), chosen), c.found);
        }
        EXPECT_EQ(App().CurrentPrinter().DeviceName, QString::fromLatin1(c.current));
        EXPECT_GT(printers->asked, 0);
        ReleaseApp();
    }

    // A first start asks for the default printer as it writes the settings: the
    // next start finds it stored, whatever the system's default is by then.
    test::ScopedSettingsFolder fresh;
    printers->defaultName = QStringLiteral("Office Laser");
    startApplication();
    ReleaseApp();
    printers->defaultName = QStringLiteral("Lab Inkjet");
    startApplication(false);
    EXPECT_EQ(App().Opts().Printer_DefaultDeviceName(), QStringLiteral("Office Laser"));
    EXPECT_EQ(App().CurrentPrinter().DeviceName, QStringLiteral("Lab Inkjet"));
}

TEST(clsApplicationPrinters, WithoutAPrinterServiceTheStartGoesOn)
{
    test::ScopedSettingsFolder settings;
    ASSERT_EQ(PrinterService(), nullptr);
    EXPECT_EQ(GetPrinterDeviceName(), QString());
    startApplication();
    EXPECT_TRUE(App().CurrentPrinter().DeviceName.isEmpty());
    EXPECT_TRUE(App().Opts().Printer_DefaultDeviceName().isEmpty());
    EXPECT_EQ(AvailablePrinters().size(), 1);
}

TEST(clsApplicationMonitors, FormMonitorAndPlacementAtTheCursor)
{
    test::ScopedSettingsFolder settings;
    test::ScopedFakeScreens screens(test::ScopedFakeScreens::SideBySide());
    startApplication();
    ASSERT_EQ(App().Monitors().MonitorCount(), 2);

    QWindow first;
    first.setGeometry(100, 100, 400, 300);
    EXPECT_EQ(App().FormMonitor(first), 0);
    QWindow second;
    second.setGeometry(2000, 100, 400, 300);
    EXPECT_EQ(App().FormMonitor(second), 1);

    // A 200 x 100 pop-up; work areas 0..1920 / 1920..3840 wide and 1040 high.
    struct Case {
        const char* label;
        qint32 x, y, offsetX, offsetY, extraY;
        QPoint expected;
    };
    const Case cases[] = {
        {"far from the edges", 500, 400, 10, 20, 5, {511, 421}},
        {"near the right edge", 1800, 400, 10, 0, 0, {1800 - 200 - 1 - 5, 401}},
        {"near the bottom", 500, 1000, 0, 20, 6, {501, 1000 - 100 - 1 - 10 - 6}},
        {"second monitor's right edge", 3800, 10, 0, 0, 0, {3800 - 201, 11}},
        // Pushed back inside the work area on the left and top too.
        {"left of a point near the left edge", 100, 10, 3000, 0, 0, {0, 11}},
        {"above a point near the top", 500, 20, 0, 2000, 0, {501, 0}},
    };
    QWindow popup;
    popup.setGeometry(0, 0, 200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PositionFormAtCursor(c.x, c.y, popup, c.offsetX, c.offsetY, c.extraY);
        EXPECT_EQ(popup.frameGeometry().topLeft(), c.expected);
        EXPECT_EQ(popup.frameGeometry().size(), QSize(200, 100));
    }
    ReleaseApp();
}

TEST(modFormHelpers, FeatureNoticeAndObjectNumbers)
{
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("This feature is not available at the moment"), vbOK);
    ShowFeatureNotAvailable();
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbOKOnly | vbInformation);

    struct Thing : RegisteredObject<Thing> {};
    qint32 handle = 0;
    {
        Thing thing;
        handle = ObjPtrOf(thing);
        EXPECT_NE(handle, 0);
        EXPECT_EQ(ObjectFromPtr<Thing>(handle), &thing);
    }
    // A number whose object is gone finds nothing.
    EXPECT_EQ(ObjectFromPtr<Thing>(handle), nullptr);
}
