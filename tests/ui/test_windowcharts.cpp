// The configuration window's switching-point charts follow its controls and the live values.
#include "AppFixture.h"

#include <QTemporaryDir>

#include "ui/ConfigFileWindow.h"
#include "charts/SwitchingCharts.h"
#include "ui/TMainForm.h"

namespace {
using charts::Point;
using charts::Series;

// Fixture that builds the window while the simulator reports no device plugged in; each test calls
// start itself before it reads the charts.
class WindowCharts : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Unplugged before create(), so the window is built with no device attached.
        simulator().setPlugged(false);
        create();
    }

};
} // namespace

TEST_F(WindowCharts, KrtLedDrawsEveryOutputInItsBand)
{
    start(1);
    MainForm->CB_analog1_quelle->setCurrentIndex(0);
    MainForm->ApplyMeasuringRange();
    SwitchingChart& lf = *MainForm->LFChart;
    // Each output band is a closed rectangle given as four corners over two rows: LED1 spans
    // 20..100 on rows 1 to 2, LED2 takes rows 3 to 4, and each further output takes the next pair.
    EXPECT_EQ(lf.points(Series::LED1), (std::vector<Point>{{20, 1}, {100, 1}, {100, 2}, {20, 2}}));
    EXPECT_EQ(lf.points(Series::LED2), (std::vector<Point>{{0, 3}, {50, 3}, {50, 4}, {0, 4}}));
    EXPECT_EQ(lf.points(Series::Relais), (std::vector<Point>{{20, 5}, {100, 5}, {100, 6}, {20, 6}}));
    EXPECT_EQ(lf.points(Series::Piezo), (std::vector<Point>{{95, 7}, {100, 7}, {100, 8}, {95, 8}}));
    // Analog 1 is the one three-point series, rising from row 9 at 0 to row 11 at 100.
    EXPECT_EQ(lf.points(Series::Analog1), (std::vector<Point>{{0, 9}, {100, 9}, {100, 11}}));
    // The left axis ends one row above the highest band, 11 + 1 = 12, and the bottom axis adds 5
    // on each side of 0..100.
    EXPECT_EQ(lf.leftAxisMax(), 12.0);
    EXPECT_EQ(MainForm->TempChart->leftAxisMax(), 1.0);
    EXPECT_EQ(lf.bottomAxis().lower, -5.0);
    EXPECT_EQ(lf.bottomAxis().upper, 105.0);
}

TEST_F(WindowCharts, ChangeHandlersRedraw)
{
    start(1);
    MainForm->cbPiezoAktiv->setChecked(false);
    EXPECT_FALSE(MainForm->LFChart->isActive(Series::Piezo));
    // 7 is one above the relay band's top row 6, once the piezo band on rows 7 to 8 is gone.
    EXPECT_EQ(MainForm->LFChart->leftAxisMax(), 7.0) << "LEDs and relay; analog 1 is on the temperature chart";
    // Only the spin box is changed and the first corner of LED1 moves, so its change handler
    // redraws without an explicit call.
    MainForm->FloatSpinEdit_r_min->setValue(30);
    EXPECT_EQ(MainForm->LFChart->points(Series::LED1).front(), (Point{30, 1}));
}

TEST_F(WindowCharts, ColourChoiceRecoloursTheSeriesAndACancelStillRedraws)
{
    start(8);
    // The colour dialog is a replaceable callable: returning a colour stands for the user picking
    // it, and an empty optional stands for Cancel.
    MainForm->ColorDialog1 = [] { return std::optional<QColor>(QColor(10, 20, 30)); };
    MainForm->ColorPanelAnalog2->OnClick();
    EXPECT_EQ(MainForm->ColorPanelAnalog2->Color(), QColor(10, 20, 30));
    EXPECT_EQ(MainForm->LFChart->colour(Series::Analog2), QColor(10, 20, 30));

    MainForm->ColorDialog1 = [] { return std::optional<QColor>(); };
    /* A change of the configuration nothing has drawn yet. */
    MainForm->model().set(config::itemId("FloatSpinEdit_r_min"), 40);
    MainForm->ColorPanelLED1->OnClick();
    // Cancel keeps the panel's colour, yet the chart shows 40, so the click redraws from the model
    // even when no colour was chosen.
    EXPECT_EQ(MainForm->ColorPanelLED1->Color(), QColor(255, 0, 0));
    EXPECT_EQ(MainForm->LFChart->points(Series::LED1).front(), (Point{40, 1}));
}

TEST_F(WindowCharts, LiveMarkersFollowTheReplies)
{
    start(1);
    // With reported code 1, the same number the test started with, the markers are green; code 9
    // turns both charts' markers red.
    IntroForm->Session->setReportedCode(1);
    LiveConductivity = 250000; // 250 uS, above the full scale of "100uS"
    LiveTemperature = 21.5;
    MainForm->DrawLiveMarkers();
    EXPECT_EQ(MainForm->LFChart->markerColour(), QColor(0, 128, 0));
    // 250 uS lies beyond the 0..100 range, and the marker is expected at 99 rather than at the
    // reading.
    EXPECT_EQ(MainForm->LFChart->markerPoints().front(), (Point{99, 0}));
    EXPECT_EQ(MainForm->TempChart->markerPoints().front(), (Point{20.5, 0}));
    IntroForm->Session->setReportedCode(9);
    MainForm->DrawLiveMarkers();
    EXPECT_EQ(MainForm->LFChart->markerColour(), QColor(255, 0, 0));
    EXPECT_EQ(MainForm->TempChart->markerColour(), QColor(255, 0, 0));
}

TEST_F(WindowCharts, ALoadedFileRedrawsBandsAndMarkersOnceAtTheEnd)
{
    // Scratch directory for the saved file, removed when the test ends.
    QTemporaryDir dir;
    start(1);
    MainForm->FloatSpinEdit_r_min->setValue(30);
    MainForm->cbPiezoAktiv->setChecked(false);
    // Saved with r_min 30 and the piezo off; both controls are then changed, so the load has
    // something to restore.
    ASSERT_TRUE(SaveConfigFile(*MainForm, *config::deviceByCode(1), dir.filePath("k.zav")));
    MainForm->FloatSpinEdit_r_min->setValue(10);
    MainForm->cbPiezoAktiv->setChecked(true);
    LoadConfigFile(*MainForm, *config::deviceByCode(1), dir.filePath("k.zav"));
    EXPECT_EQ(MainForm->LFChart->points(Series::LED1).front(), (Point{30, 1}));
    EXPECT_FALSE(MainForm->LFChart->isActive(Series::Piezo));
    EXPECT_EQ(MainForm->LFChart->leftAxisMax(), 7.0);
    // Marker point 4 is checked against 7, the axis maximum after the load, so the markers are
    // drawn after the bands.
    EXPECT_EQ(MainForm->LFChart->markerPoints()[4].y, 7.0) << "the needle reaches the top of the new bands";
}
