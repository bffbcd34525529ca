// The configuration window: its layout and the controls that are no configuration items.
#include "ui/TMainForm.h"
#include "base/Strings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QColorDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "base/ItemTexts.h"
#include "base/Messages.h"
#include "base/SheetKeys.h"
#include "base/WindowFit.h"
#include "config/Items.h"
#include "config/Ranges.h"
#include "charts/SwitchingCharts.h"

namespace {

/* The sheets' own height; a smaller screen scrolls them, down to a few rows of controls. */
constexpr int kSheetsHeight = 344;
// Used as the scroll area's minimum height. Because the splitter's children cannot collapse, the
// splitter handle stops once the sheets reach this height.
constexpr int kSheetsMinimumHeight = 150;
/* The chart keeps its axis texts and legend and a strip of plot on the smallest screens; where the
   screen allows it opens with 200 pixels of plot plus axis texts and legend. */
constexpr int kChartMinimumHeight = 130;
// This is the plot's share of chartsAndValues in openWithRoomForCharts. It is added to the
// live-value panel's height and the chart tab bar's height to give the lower pane's wished height.
constexpr int kChartWishedHeight = 320;
// Only the window's height depends on the screen. The width is always this value when the window
// opens.
constexpr int kWindowWidth = 933;
/* How long a confirmation ("Gespeichert: …") stays in the status bar. */
constexpr int kConfirmationMs = 6000;

/* The controls of configuration items take name, limits, decimals and default from the item table. */
QDoubleSpinBox* floatEdit(const config::ConfigItem& item) { return ItemSpinEdit(item); }

// The delay is held as integer text in a line edit, not a spin box. The validator's limits are the
// item's minimum and maximum cast to int, so fractional limits are truncated toward zero. The
// validator is a child of the edit and is deleted with it.
QLineEdit* delayEdit(const config::ConfigItem& item)
{
    // The item's default value is shown as the initial text, formatted by QString::number.
    auto* e = new QLineEdit(QString::number(item.defaultValue));
    // The object name is the item's control name. This is the name other code such as DefaultIndex
    // uses to match a control with its item.
    e->setObjectName(toQString(item.control));
    e->setValidator(new QIntValidator(static_cast<int>(item.minimum), static_cast<int>(item.maximum), e));
    e->setMaximumWidth(60);
    return e;
}

// The box starts checked for any nonzero default, so a default of 0 leaves it clear and a default
// of 1 or 2 checks it.
QCheckBox* checkBox(const config::ConfigItem& item, const QString& caption)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(toQString(item.control));
    c->setChecked(item.defaultValue != 0);
    return c;
}

// Like checkBox, any nonzero default checks the button. The caption is supplied by the caller, not
// by the item table.
QRadioButton* option(const config::ConfigItem& item, const QString& caption)
{
    auto* r = new QRadioButton(caption);
    r->setObjectName(toQString(item.control));
    r->setChecked(item.defaultValue != 0);
    return r;
}

// Returns an empty choice. Callers add the entries and then select the default, because selecting
// an index in an empty combo box has no effect.
QComboBox* choice(const config::ConfigItem& item)
{
    auto* c = new QComboBox;
    c->setObjectName(toQString(item.control));
    /* As wide as its longest entry in the language shown ("Temperature" is longer than "Temperatur"). */
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}



// The group box takes ownership of the layout, and through it of the widgets the layout holds.
QGroupBox* group(const QString& title, QLayout* layout)
{
    auto* g = new QGroupBox(title);
    g->setLayout(layout);
    return g;
}

// The widgets are packed to the left in the given order. The trailing stretch takes any extra
// width, so the controls keep their natural sizes.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets)
        l->addWidget(w);
    l->addStretch(1);
    return l;
}

// A colour swatch with a fixed 40 by 24 size, so the layouts never stretch it.
TPanel* colourPanel(const QColor& c)
{
    auto* p = new TPanel;
    p->setColor(c);
    p->setFixedSize(40, 24);
    return p;
}
} // namespace

// The build steps run in a required order. Each builder creates the members the next steps read:
// the tabs before the scroll area wraps them, Panel1 and the two chart sheets before they are laid
// out, and the button bar, menu and status bar before openWithRoomForCharts measures the window's
// height.
TMainForm::TMainForm(ConfigDocument& document, DeviceSession& session, ProgramLog& log, QWidget* parent)
    : QMainWindow(parent), Session(&session), Log(&log), m_document(&document)
{
    setWindowTitle(QStringLiteral("Konfiguration"));
    // Closing this window on its own does not make the application quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    /* The sheets and the charts share the height between the menu and the buttons: a splitter the user
       can move, the sheets scrolling when a small screen leaves them less than their height, so that
       the buttons and the status bar always stay on screen. */
    Splitter = new QSplitter(Qt::Vertical, central);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // Neither pane can be dragged to zero height. Each stops at its own minimum, 150 for the
    // sheets and the chart's minimum for the lower pane.
    Splitter->setChildrenCollapsible(false);
    SheetsScroll = new QScrollArea(Splitter);
    SheetsScroll->setObjectName(QStringLiteral("SheetsScroll"));
    // The scroll area sizes the tab widget to its width. Because the tab widget's height is fixed,
    // a vertical scroll bar appears whenever the viewport is shorter than 344.
    SheetsScroll->setWidgetResizable(true);
    SheetsScroll->setFrameShape(QFrame::NoFrame);
    SheetsScroll->setMinimumHeight(kSheetsMinimumHeight);
    ColorPanelOC1 = new QTabWidget;
    // The fixed height lets the scroll area, not the layout, decide what happens when there is
    // less room.
    ColorPanelOC1->setFixedHeight(kSheetsHeight);
    buildSheets();
    // The tab widget is filled by buildSheets before it is handed to the scroll area, which then
    // owns it.
    SheetsScroll->setWidget(ColorPanelOC1);
    Splitter->addWidget(SheetsScroll);

    auto* measured = new QWidget(Splitter);
    auto* measuredLayout = new QVBoxLayout(measured);
    // Zero margins keep the live values and charts flush with the pane's edges.
    measuredLayout->setContentsMargins(0, 0, 0, 0);
    // This creates Panel1, which must exist before the next line adds it to the layout.
    buildLiveValues(measured);
    measuredLayout->addWidget(Panel1);
    PageControlMessung = new QTabWidget(measured);
    TabSheet1 = new QWidget;
    TabSheet3 = new QWidget;
    PageControlMessung->addTab(TabSheet1, QStringLiteral("Messwert"));
    PageControlMessung->addTab(TabSheet3, QStringLiteral("Temperatur"));
    // Lays the plots onto TabSheet1 and TabSheet3, so both sheets must already exist.
    buildCharts();
    measuredLayout->addWidget(PageControlMessung, 1);
    Splitter->addWidget(measured);
    // When the window is resized, all extra or missing height goes to the lower pane with the
    // charts. The sheets keep the height the splitter gave them.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // Stretch 1 gives the splitter all spare height, so the button bar below keeps only its own
    // height.
    root->addWidget(Splitter, 1);

    buildButtonBar(central);
    root->addWidget(GroupBox1);
    setCentralWidget(central);
    buildMenuAndStatus();
    // Runs after buildSheets, since it is given the filled tab widget.
    addSheetKeys(this, ColorPanelOC1);
    setUpFileDialogs();
    nameControls();
    connectHandlers();
    // Runs after all building steps, because it reads the finished window's size hints.
    openWithRoomForCharts();
    RefillTranslatedLists(); // the window's creation fills the translated lists
    setUpTexts();
}

// Worked example: take a tab bar of 25, 150 pixels outside the splitter and a handle of 5. Then
// chartsAndValues is 65+25+320=410 and the wished height is 150+344+5+410=909. With 700 pixels of
// room the window is 700 high and the splitter gets 545; the sheets get clamp(135, 272, 344)=272,
// leaving 273 for the charts.
void TMainForm::openWithRoomForCharts()
{
    const QScreen* screen = this->screen();
    // Room is the screen's available height minus what windowDecoration reports above and below
    // the window. Without a screen, 4096 effectively removes the limit.
    const int room = screen ? screen->availableGeometry().height() - windowDecoration(this).top()
                                  - windowDecoration(this).bottom()
                            : 4096;
    /* As tall as the sheets and a readable chart need, where the screen has the room. */
    const int chartsAndValues = Panel1->minimumHeight() + PageControlMessung->tabBar()->sizeHint().height() + kChartWishedHeight;
    // The height of everything outside the splitter: the menu bar, button bar, status bar and
    // layout spacing. It is the window's size hint minus the splitter's.
    const int besides = sizeHint().height() - Splitter->sizeHint().height();
    const int wished = besides + kSheetsHeight + Splitter->handleWidth() + chartsAndValues;
    // The minimum size hint wins over the room. On a very small screen the window can therefore
    // open taller than the room.
    const int height = std::max(minimumSizeHint().height(), std::min(wished, room));
    resize(kWindowWidth, height);
    /* What the screen leaves goes to the chart first; the sheets scroll once the chart is down to half. */
    const int splitterHeight = std::max(0, height - besides - Splitter->handleWidth());
    // The lower bound never exceeds the upper bound, as std::clamp requires. With a splitter of
    // 695 the bound is min(344, 347)=344, so the sheets get their full 344 and the charts 351.
    const int sheets = std::clamp(splitterHeight - chartsAndValues, std::min(kSheetsHeight, splitterHeight / 2),
                                  kSheetsHeight);
    // The lower pane always gets whatever the sheets leave.
    Splitter->setSizes({sheets, splitterHeight - sheets});
    // The window's own rectangle is centred on the available area. Without a screen, its position
    // is left to the window system.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

// Each builder stores its controls in members. The optocoupler and analogue builders also return
// their sheet, so the pages array below can name all ten sheets.
void TMainForm::buildSheets()
{
    buildConfigSheet();
    buildConfig1SSheet();
    buildTemperatureSheet();
    buildLedSheet();
    buildRelaySheet();
    TabSheetOpto1 = buildOptoSheet(1);
    TabSheetOpto2 = buildOptoSheet(2);
    buildPiezoSheet();
    TabSheetAnalog1 = buildAnalogSheet(1);
    TabSheetAnalog2 = buildAnalogSheet(2);
    // The order of this array is the order of the tabs.
    const std::pair<QWidget*, const char*> pages[] = {
        {TabSheetConfig, "Einstellungen"},        {TabSheetConfig1S, "Einstellungen 1S"},
        {TabSheetTemperatur, "Temperatur"},       {TabSheetLED1, "LEDs"},
        {TabSheetRelais1, "Relais"},              {TabSheetOpto1, "Optokoppler 1"},
        {TabSheetOpto2, "Optokoppler 2"},         {TabSheetPiezo, "Akustischer Signalgeber"},
        {TabSheetAnalog1, "Analogausgang"},       {TabSheetAnalog2, "Analogausgang 2"}};
    // Captions are decoded from UTF-8 because some contain non-ASCII letters.
    for (const auto& [sheet, caption] : pages)
        ColorPanelOC1->addTab(sheet, QString::fromUtf8(caption));
}

// The range choice is filled from the range texts, and only then is its default selected.
// DefaultIndex matches the box by the object name that choice set.
void TMainForm::buildConfigSheet()
{
    TabSheetConfig = new QWidget;
    auto* grid = new QGridLayout(TabSheetConfig);
    CB_Messbereich = choice(config::item("CB_Messbereich"));
    CB_Messbereich->addItems(itemChoiceTexts(config::ids::kRange));
    // If no item carries this control's name, DefaultIndex returns -1 and the box opens with no
    // entry selected.
    CB_Messbereich->setCurrentIndex(TMainForm::DefaultIndex(CB_Messbereich));
    grid->addWidget(group(QStringLiteral("Messbereich Auswahl"), row({CB_Messbereich})), 0, 0);

    RB_ZK_1 = option(config::item("RB_ZK_1"), QStringLiteral("ZK 1"));
    RB_ZK_01 = option(config::item("RB_ZK_01"), QStringLiteral("ZK 01"));
    RB_ZK_001 = option(config::item("RB_ZK_001"), QStringLiteral("ZK 001"));
    grid->addWidget(group(QStringLiteral("Zellkonstante"), row({RB_ZK_1, RB_ZK_01, RB_ZK_001})), 0, 1);

    RB_TK_NAT = option(config::item("RB_TK_NAT"), QStringLiteral("TK-Nat "));
    RB_TK_LIN = option(config::item("RB_TK_LIN"), QStringLiteral("TK-Lin"));
    // The spin box for the linear coefficient takes its limits, decimals and default from its
    // item.
    SE_TK_LIN = floatEdit(config::item("SE_TK_LIN"));
    grid->addWidget(group(QStringLiteral("Temperaturkompensation"),
                          row({RB_TK_NAT, RB_TK_LIN, SE_TK_LIN, new QLabel(QStringLiteral("%"))})),
                    1, 0);
    grid->addWidget(group(QStringLiteral("Referenz Temperatur"), row({new QLabel(QStringLiteral("25°"))})), 1, 1);
    Button5 = new QPushButton(QStringLiteral("Feintuning"));
    grid->addWidget(group(QStringLiteral("ZK Abgleich"), row({Button5})), 2, 0);
    // The empty stretching row below keeps the groups at the top of the sheet.
    grid->setRowStretch(3, 1);
}

// Mirrors the config sheet using the one-sensor items and range texts. The cell constant here is
// only a fixed label, with no item behind it.
void TMainForm::buildConfig1SSheet()
{
    TabSheetConfig1S = new QWidget;
    auto* grid = new QGridLayout(TabSheetConfig1S);
    CB_Messbereich_1S = choice(config::item("CB_Messbereich_1S"));
    CB_Messbereich_1S->addItems(itemChoiceTexts(config::ids::kRange1S));
    CB_Messbereich_1S->setCurrentIndex(TMainForm::DefaultIndex(CB_Messbereich_1S));
    grid->addWidget(group(QStringLiteral("Messbereich Auswahl"), row({CB_Messbereich_1S})), 0, 0);
    Button8 = new QPushButton(QStringLiteral("Feintuning"));
    grid->addWidget(group(QStringLiteral("ZK Abgleich"), row({Button8})), 0, 1);
    RB_TK_NAT_1S = option(config::item("RB_TK_NAT_1S"), QStringLiteral("TK-Nat "));
    RB_TK_LIN_1S = option(config::item("RB_TK_LIN_1S"), QStringLiteral("TK-Lin"));
    SE_TK_LIN_1S = floatEdit(config::item("SE_TK_LIN_1S"));
    grid->addWidget(group(QStringLiteral("Temperaturkompensation"),
                          row({RB_TK_NAT_1S, RB_TK_LIN_1S, SE_TK_LIN_1S, new QLabel(QStringLiteral("%"))})),
                    1, 0);
    grid->addWidget(group(QStringLiteral("Referenz Temperatur"), row({new QLabel(QStringLiteral("25°"))})), 1, 1);
    grid->addWidget(group(QStringLiteral("Zellkonstante"), row({new QLabel(QStringLiteral("ZK1 fix"))})), 2, 0);
    grid->setRowStretch(3, 1);
}

// Sets up the two sensor options and the cable compensation button.
void TMainForm::buildTemperatureSheet()
{
    TabSheetTemperatur = new QWidget;
    auto* l = new QVBoxLayout(TabSheetTemperatur);
    RB_ST_PTC = option(config::item("RB_ST_PTC"), QStringLiteral("Pt1000"));
    RB_ST_NTC = option(config::item("RB_ST_NTC"), QStringLiteral("NTC"));
    l->addWidget(group(QStringLiteral("Temperatur Sensor"), row({RB_ST_PTC, RB_ST_NTC})));
    Button7 = new QPushButton(QStringLiteral("Feintuning"));
    l->addWidget(group(QStringLiteral("Kabelkompensation"), row({Button7})));
    l->addStretch(1);
}

// The grid is created without a parent and is only handed to the group box in the vertical layout
// at the end. Column 0 holds the row name, columns 1 to 4 the lower and upper limits with their
// units, and column 5 the colour swatch.
void TMainForm::buildLedSheet()
{
    TabSheetLED1 = new QWidget;
    auto* grid = new QGridLayout;
    FloatSpinEdit_r_min = floatEdit(config::item("FloatSpinEdit_r_min"));
    FloatSpinEdit_r_max = floatEdit(config::item("FloatSpinEdit_r_max"));
    FloatSpinEdit_gr_min = floatEdit(config::item("FloatSpinEdit_gr_min"));
    FloatSpinEdit_gr_max = floatEdit(config::item("FloatSpinEdit_gr_max"));
    eLabel1 = new QLabel(QStringLiteral("µS"));
    eLabel3 = new QLabel(QStringLiteral("µS"));
    eLabel2 = new QLabel(QStringLiteral("µS"));
    eLabel4 = new QLabel(QStringLiteral("µS"));
    ColorPanelLED1 = colourPanel(QColor(255, 0, 0));
    ColorPanelLED2 = colourPanel(QColor(0, 128, 0));
    grid->addWidget(new QLabel(QStringLiteral("von:")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis:")), 0, 3);
    // The lambda captures the grid pointer by value, so it remains usable after the grid is handed
    // to the group box.
    const auto ledRow = [grid](int r, const QString& name, QDoubleSpinBox* a, QLabel* ua, QDoubleSpinBox* b,
                               QLabel* ub, TPanel* colour) {
        grid->addWidget(new QLabel(name), r, 0);
        grid->addWidget(a, r, 1);
        grid->addWidget(ua, r, 2);
        grid->addWidget(b, r, 3);
        grid->addWidget(ub, r, 4);
        grid->addWidget(colour, r, 5);
    };
    // The red row uses eLabel1 and eLabel3 as units, and the green row uses eLabel2 and eLabel4.
    ledRow(1, QStringLiteral("rot"), FloatSpinEdit_r_min, eLabel1, FloatSpinEdit_r_max, eLabel3, ColorPanelLED1);
    ledRow(2, QStringLiteral("grün"), FloatSpinEdit_gr_min, eLabel2, FloatSpinEdit_gr_max, eLabel4, ColorPanelLED2);
    auto* l = new QVBoxLayout(TabSheetLED1);
    l->addWidget(group(QStringLiteral("Schaltpunkte"), grid));
    l->addWidget(new QLabel(QStringLiteral("alle Leitwertangaben pro cm")));
    l->addStretch(1);
}

// The scale label, the invert check box and the frequency test group are placed in the layout but
// hidden. Hidden widgets take no room in a Qt layout until they are shown.
void TMainForm::buildRelaySheet()
{
    TabSheetRelais1 = new QWidget;
    CB_relias_quelle = choice(config::item("CB_relias_quelle"));
    CB_relais_funktion = choice(config::item("CB_relais_funktion"));
    Label10 = new QLabel(QStringLiteral("von:"));
    FloatSpinEdit_relais_min = floatEdit(config::item("FloatSpinEdit_relais_min"));
    eLabel7 = new QLabel(QStringLiteral("µS"));
    Label11 = new QLabel(QStringLiteral("bis:"));
    FloatSpinEdit_relais_max = floatEdit(config::item("FloatSpinEdit_relais_max"));
    eLabel8 = new QLabel(QStringLiteral("µS"));
    LabelRelaisScale = new QLabel(QStringLiteral("entspricht 0µS bis: "));
    LabelRelaisScale->hide();
    CB_Relais_Invert = checkBox(config::item("CB_Relais_Invert"), QStringLiteral("Invertiert"));
    CB_Relais_Invert->hide();
    Label14 = new QLabel(QStringLiteral("Einschaltverzögerung:"));
    edit_relais_verz_ein = delayEdit(config::item("edit_relais_verz_ein"));
    Label24 = new QLabel(QStringLiteral("Sekunden"));
    Label15 = new QLabel(QStringLiteral("Ausschaltverzögerung:"));
    edit_relais_verz_aus = delayEdit(config::item("edit_relais_verz_aus"));
    Label25 = new QLabel(QStringLiteral("Sekunden"));
    ColorPanelRelais = colourPanel(QColor(0, 0, 255));
    GroupBoxFrequenz = new QGroupBox(QStringLiteral("Frequenz Test"));
    // Called only once GroupBoxFrequenz exists, since the method is given that group to work with.
    buildFrequencyTest();
    GroupBoxFrequenz->hide();

    auto* points = new QGridLayout;
    points->addWidget(Label10, 0, 0);
    points->addWidget(FloatSpinEdit_relais_min, 0, 1);
    points->addWidget(eLabel7, 0, 2);
    points->addWidget(Label11, 1, 0);
    points->addWidget(FloatSpinEdit_relais_max, 1, 1);
    points->addWidget(eLabel8, 1, 2);
    // The scale label spans all three columns of the switching points.
    points->addWidget(LabelRelaisScale, 2, 0, 1, 3);
    points->addWidget(CB_Relais_Invert, 3, 0);
    points->addWidget(Label14, 4, 0);
    points->addWidget(edit_relais_verz_ein, 4, 1);
    points->addWidget(Label24, 4, 2);
    points->addWidget(Label15, 5, 0);
    points->addWidget(edit_relais_verz_aus, 5, 1);
    points->addWidget(Label25, 5, 2);
    auto* grid = new QGridLayout(TabSheetRelais1);
    grid->addWidget(group(QStringLiteral("Quelle"), row({CB_relias_quelle})), 0, 0);
    grid->addWidget(group(QStringLiteral("Funktion:"), row({CB_relais_funktion})), 0, 1);
    grid->addWidget(group(QStringLiteral("Schaltpunkte"), points), 1, 0);
    grid->addWidget(ColorPanelRelais, 1, 1, Qt::AlignTop);
    grid->addWidget(GroupBoxFrequenz, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
}

// n equal to 1 selects the first opto-coupler's items, and any other value selects the second's.
// The controls are built into locals and only stored in the matching members at the end.
QWidget* TMainForm::buildOptoSheet(int n)
{
    auto* sheet = new QWidget;
    const bool first = n == 1;
    auto* quelle = choice(first ? config::item("CB_opto_quelle_1") : config::item("CB_opto_quelle_2"));
    auto* funktion = choice(first ? config::item("CB_opto1_funktion") : config::item("CB_opto2_funktion"));
    auto* min = floatEdit(first ? config::item("FloatSpinEdit_opto_min_1") : config::item("FloatSpinEdit_opto_min_2"));
    auto* max = floatEdit(first ? config::item("FloatSpinEdit_opto_max_1") : config::item("FloatSpinEdit_opto_max_2"));
    auto* u1 = new QLabel(QStringLiteral("µS"));
    auto* u2 = new QLabel(QStringLiteral("µS"));
    auto* invert = checkBox(first ? config::item("CB_Opto1_Invert") : config::item("CB_Opto2_Invert"),
                            QStringLiteral("Invertiert"));
    // The 100 Hz button has no configuration item; only its object name is set.
    auto* f100 = new QRadioButton(QStringLiteral("100Hz"));
    f100->setObjectName(first ? QStringLiteral("RB_Opto1_100") : QStringLiteral("RB_Opto2_100"));
    auto* f1k = option(first ? config::item("RB_Opto1_1k") : config::item("RB_Opto2_1k"), QStringLiteral("1kHz"));
    // The button starts as the complement of the 1 kHz default. For example, a 1 kHz default of 0
    // leaves 100 Hz checked.
    f100->setChecked(!f1k->isChecked());
    auto* on = delayEdit(first ? config::item("edit_opto_verz_ein1") : config::item("edit_opto_verz_ein2"));
    auto* off = delayEdit(first ? config::item("edit_opto_verz_aus1") : config::item("edit_opto_verz_aus2"));
    // The swatch colour is chosen from n, just as the items are chosen from first.
    auto* colour = colourPanel(n == 1 ? QColor(0, 158, 224) : QColor(226, 0, 26));

    auto* points = new QGridLayout;
    points->addWidget(new QLabel(QStringLiteral("von:")), 0, 0);
    points->addWidget(min, 0, 1);
    points->addWidget(u1, 0, 2);
    points->addWidget(new QLabel(QStringLiteral("bis:")), 1, 0);
    points->addWidget(max, 1, 1);
    points->addWidget(u2, 1, 2);
    points->addWidget(invert, 2, 0);
    // Both frequency buttons sit in one row of this grid.
    points->addLayout(row({f100, f1k}), 2, 1, 1, 2);
    points->addWidget(new QLabel(QStringLiteral("Einschaltverzögerung:")), 3, 0);
    points->addWidget(on, 3, 1);
    points->addWidget(new QLabel(QStringLiteral("Sekunden")), 3, 2);
    points->addWidget(new QLabel(QStringLiteral("Ausschaltverzögerung:")), 4, 0);
    points->addWidget(off, 4, 1);
    points->addWidget(new QLabel(QStringLiteral("Sekunden")), 4, 2);
    auto* grid = new QGridLayout(sheet);
    grid->addWidget(group(QStringLiteral("Quelle"), row({quelle})), 0, 0);
    grid->addWidget(group(QStringLiteral("Funktion:"), row({funktion})), 0, 1);
    grid->addWidget(group(QStringLiteral("Schaltpunkte"), points), 1, 0);
    grid->addWidget(colour, 1, 1, Qt::AlignTop);
    grid->setRowStretch(3, 1);

    // The first sheet returns here. Only the second sheet gets the disabled frequency test group
    // below.
    if (n == 1) {
        // The comma operators chain the member assignments, so each member receives the local of
        // the same role.
        CB_opto_quelle_1 = quelle, CB_opto1_funktion = funktion, FloatSpinEdit_opto_min_1 = min;
        FloatSpinEdit_opto_max_1 = max, eLabel9 = u1, eLabel10 = u2, CB_Opto1_Invert = invert;
        RB_Opto1_100 = f100, RB_Opto1_1k = f1k, edit_opto_verz_ein1 = on, edit_opto_verz_aus1 = off;
        ColorPanelOpto1 = colour;
        return sheet;
    }
    CB_opto_quelle_2 = quelle, CB_opto2_funktion = funktion, FloatSpinEdit_opto_min_2 = min;
    FloatSpinEdit_opto_max_2 = max, eLabel11 = u1, eLabel12 = u2, CB_Opto2_Invert = invert;
    RB_Opto2_100 = f100, RB_Opto2_1k = f1k, edit_opto_verz_ein2 = on, edit_opto_verz_aus2 = off;
    ColorPanelOpto2 = colour;
    /* The device offers no frequency test of the opto-couplers: a button that silently does nothing
       would mislead, so the group is shown disabled and says why. */
    BtnSetFreQ2 = new QPushButton(QStringLiteral("Set Freq."));
    SpinEditFreq2 = new QSpinBox;
    // The spin box keeps its default minimum of 0, giving a range of 0 to 1000 Hz.
    SpinEditFreq2->setMaximum(1000);
    BtnMesswert3 = new QPushButton(QStringLiteral("Messwert"));
    GroupBoxFrequenz2 =
        group(QStringLiteral("Frequenz Test"), row({BtnSetFreQ2, SpinEditFreq2, new QLabel(QStringLiteral("Hz")), BtnMesswert3}));
    GroupBoxFrequenz2->setObjectName(QStringLiteral("GroupBoxFrequenz2"));
    BtnSetFreQ2->setObjectName(QStringLiteral("BtnSetFreQ2"));
    SpinEditFreq2->setObjectName(QStringLiteral("SpinEditFreq2"));
    BtnMesswert3->setObjectName(QStringLiteral("BtnMesswert3"));
    const QString noOptoTest = QStringLiteral("Das Gerät bietet keinen Frequenztest für die Optokoppler.");
    GroupBoxFrequenz2->setToolTip(noOptoTest);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(BtnSetFreQ2), static_cast<QWidget*>(SpinEditFreq2),
                       static_cast<QWidget*>(BtnMesswert3)}) {
        w->setEnabled(false);
        w->setToolTip(noOptoTest);
    }
    // The group spans both columns below the switching points.
    grid->addWidget(GroupBoxFrequenz2, 2, 0, 1, 2);
    return sheet;
}

// Built like the relay sheet, but with an activation check box above the switching points and an
// alarm check box in place of the invert option.
void TMainForm::buildPiezoSheet()
{
    TabSheetPiezo = new QWidget;
    cbPiezoAktiv = checkBox(config::item("cbPiezoAktiv"), QStringLiteral("Aktiv"));
    FloatSpinEdit_piezo_min = floatEdit(config::item("FloatSpinEdit_piezo_min"));
    FloatSpinEdit_piezo_max = floatEdit(config::item("FloatSpinEdit_piezo_max"));
    eLabel5 = new QLabel(QStringLiteral("µS"));
    eLabel6 = new QLabel(QStringLiteral("µS"));
    cb_piezo_alarm = checkBox(config::item("cb_piezo_alarm"), QStringLiteral("Alarm (wird nicht zurückgesetzt)"));
    edit_piezo_verz_ein = delayEdit(config::item("edit_piezo_verz_ein"));
    edit_piezo_verz_aus = delayEdit(config::item("edit_piezo_verz_aus"));
    ColorPanelPiezo = colourPanel(QColor(255, 0, 255));
    auto* points = new QGridLayout;
    points->addWidget(new QLabel(QStringLiteral("von:")), 0, 0);
    points->addWidget(FloatSpinEdit_piezo_min, 0, 1);
    points->addWidget(eLabel5, 0, 2);
    points->addWidget(new QLabel(QStringLiteral("bis:")), 1, 0);
    points->addWidget(FloatSpinEdit_piezo_max, 1, 1);
    points->addWidget(eLabel6, 1, 2);
    points->addWidget(cb_piezo_alarm, 2, 0, 1, 3);
    points->addWidget(new QLabel(QStringLiteral("Einschaltverzögerung:")), 3, 0);
    points->addWidget(edit_piezo_verz_ein, 3, 1);
    points->addWidget(new QLabel(QStringLiteral("Sekunden")), 3, 2);
    points->addWidget(new QLabel(QStringLiteral("Ausschaltverzögerung:")), 4, 0);
    points->addWidget(edit_piezo_verz_aus, 4, 1);
    points->addWidget(new QLabel(QStringLiteral("Sekunden")), 4, 2);
    auto* grid = new QGridLayout(TabSheetPiezo);
    grid->addWidget(cbPiezoAktiv, 0, 0);
    grid->addWidget(group(QStringLiteral("Schaltpunkte"), points), 1, 0);
    grid->addWidget(ColorPanelPiezo, 1, 1, Qt::AlignTop);
    grid->setRowStretch(2, 1);
}

// n equal to 1 selects the first output's items and texts, and any other value the second's. The
// output choice is filled and set to its default; the source choice gets no entries in this
// method.
QWidget* TMainForm::buildAnalogSheet(int n)
{
    auto* sheet = new QWidget;
    auto* quelle = choice(n == 1 ? config::item("CB_analog1_quelle") : config::item("CB_analog2_quelle"));
    auto* out = choice(n == 1 ? config::item("CB_Analog1Out") : config::item("CB_Analog2Out"));
    out->addItems(itemChoiceTexts(n == 1 ? config::ids::kAnalog1Out : config::ids::kAnalog2Out));
    out->setCurrentIndex(TMainForm::DefaultIndex(out));
    // The scale label starts empty.
    auto* scale = new QLabel;
    auto* colour = colourPanel(n == 1 ? QColor(0, 255, 0) : QColor(255, 255, 0));
    auto* grid = new QGridLayout(sheet);
    grid->addWidget(group(QStringLiteral("Quelle"), row({quelle})), 0, 0);
    grid->addWidget(out, 0, 1);
    grid->addWidget(scale, 1, 0);
    grid->addWidget(colour, 1, 1, Qt::AlignTop);
    // The output test group spans both columns.
    grid->addWidget(buildOutputTestGroup(n), 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    if (n == 1) {
        CB_analog1_quelle = quelle, CB_Analog1Out = out, LabelAnalogScale = scale, ColorPanelAnalog1 = colour;
    } else {
        CB_analog2_quelle = quelle, CB_Analog2Out = out, LabelAnalogScale2 = scale, ColorPanelAnalog2 = colour;
    }
    return sheet;
}


// Each chart fills its tab sheet with zero margins. A SwitchingChart is attached to the plot for
// the matching kind of measured value.
void TMainForm::buildCharts()
{
    const auto chartOn = [](QWidget* sheet) {
        auto* plot = new QCustomPlot(sheet);
        // This minimum, together with Panel1 and the tab bar, limits how far the lower splitter
        // pane can shrink.
        plot->setMinimumHeight(kChartMinimumHeight);
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(plot);
        return plot;
    };
    ChartLF = chartOn(TabSheet1);
    ChartTemp = chartOn(TabSheet3);
    LFChart = new SwitchingChart(ChartLF, SwitchingChart::Kind::Conductivity);
    TempChart = new SwitchingChart(ChartTemp, SwitchingChart::Kind::Temperature);
    // The callable opens a modal colour dialog starting at black. It returns the chosen colour, or
    // nullopt when the dialog is cancelled. It captures this, so it can only be used while the
    // window exists.
    ColorDialog1 = [this]() -> std::optional<QColor> {
        QColorDialog dialog(Qt::black, this);
        setupColourDialog(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedColor();
    };
}

// The panel is a two-row grid with captions in row 0 and values in row 1. Each measured value
// starts as n/a.
void TMainForm::buildLiveValues(QWidget* parent)
{
    Panel1 = new QWidget(parent);
    // A fixed height also fixes the minimum height. openWithRoomForCharts reads that minimum, 65,
    // as part of chartsAndValues.
    Panel1->setFixedHeight(65);
    auto* grid = new QGridLayout(Panel1);
    const auto addValue = [grid](int col, const QString& caption, const QString& initial) {
        grid->addWidget(new QLabel(caption), 0, col);
        auto* value = new QLabel(initial);
        grid->addWidget(value, 1, col);
        return value;
    };
    TempLabel = addValue(0, QStringLiteral("Temperatur:"), QStringLiteral("n/a"));
    LFLabelUnKomp = addValue(1, QStringLiteral("LF-UnKompensiert:"), QStringLiteral("n/a"));
    LFLabelKomp = addValue(2, QStringLiteral("LF-Kompensiert:"), QStringLiteral("n/a"));
    OhmLabel = addValue(3, QStringLiteral("Ohm Unkompensiert:"), QStringLiteral("n/a"));
    LabelZKrecv = new QLabel(QStringLiteral("ZK: ?"));
    // The unit note takes column 4's caption cell, and the cell constant label sits below it.
    grid->addWidget(new QLabel(QStringLiteral("alle Leitwertangaben pro cm")), 0, 4);
    grid->addWidget(LabelZKrecv, 1, 4);
}

// The bar has the four action buttons on the left, then the mismatch notice taking the spare
// width, then the log button on the right.
void TMainForm::buildButtonBar(QWidget* parent)
{
    GroupBox1 = new QGroupBox(parent);
    /* Taller when the red notice beside the buttons needs a third line. */
    GroupBox1->setMinimumHeight(64);
    // A Minimum vertical policy lets the bar grow past 64 when the wrapped notice needs a third
    // line, but never shrink below it.
    GroupBox1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Background filling is what makes the Window colour set by setGroupBox1Color visible.
    GroupBox1->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(GroupBox1);
    BtnSchreiben = new QPushButton(QStringLiteral("&Schreiben"), GroupBox1);
    BtnLesen = new QPushButton(QStringLiteral("&Lesen"), GroupBox1);
    BtnDrucken = new QPushButton(QStringLiteral("D&rucken"), GroupBox1);
    BtnDrucken->setShortcut(QKeySequence::Print);
    BtnReportEdit = new QToolButton(GroupBox1);
    BtnReportEdit->setText(QStringLiteral("Report Edit"));
    Button1 = new QPushButton(QStringLiteral("USB Log"), GroupBox1);
    // Memo1 is created hidden and is not added to the bar's layout.
    Memo1 = new TMemo(QString(), GroupBox1);
    Memo1->hide();
    LabelHardwareMismatch = new QLabel(GroupBox1);
    LabelHardwareMismatch->setObjectName(QStringLiteral("LabelHardwareMismatch"));
    LabelHardwareMismatch->setWordWrap(true);
    // White bold text is meant to stand out on the background colour that setGroupBox1Color gives
    // the bar.
    LabelHardwareMismatch->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The notice starts hidden and only shows once showHardwareMismatch gets a non-empty text.
    LabelHardwareMismatch->hide();
    for (QWidget* w : {static_cast<QWidget*>(BtnSchreiben), static_cast<QWidget*>(BtnLesen),
                       static_cast<QWidget*>(BtnDrucken), static_cast<QWidget*>(BtnReportEdit)})
        bar->addWidget(w);
    // Stretch 1 gives the notice the width between the left buttons and the log button, so word
    // wrap can use it.
    bar->addWidget(LabelHardwareMismatch, 1);
    bar->addStretch(0);
    bar->addWidget(Button1);
}

/* Menu and buttons carry mnemonics (Alt+D opens "Datei", Alt+L reads, Alt+S writes) and the usual
   shortcuts, so that the whole job can be done from the keyboard. */
void TMainForm::buildMenuAndStatus()
{
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    ffnen1 = datei->addAction(QStringLiteral("Ö&ffnen"));
    /* Without a file name "Speichern" asks for one, so it is never disabled. */
    Speichern1 = datei->addAction(QStringLiteral("&Speichern"));
    Speichernunter1 = datei->addAction(QStringLiteral("Speichern &unter"));
    datei->addSeparator();
    Verlauf1 = datei->addAction(QStringLiteral("&Verlauf…"));
    Archiv1 = datei->addAction(QStringLiteral("&Archiv…"));
    Vergleichen1 = datei->addAction(QStringLiteral("Ver&gleichen…"));
    Messstelle1 = datei->addAction(QStringLiteral("&Messstelle…"));
    Einstellungen1 = datei->addAction(QStringLiteral("&Einstellungen…"));
    datei->addSeparator();
    Beenden1 = datei->addAction(QStringLiteral("&Beenden"));
    ffnen1->setShortcut(QKeySequence::Open);
    Speichern1->setShortcut(QKeySequence::Save);
    Speichernunter1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The status bar's two panels hold the link state and the configuration name. The name panel
    // is elided, so long names do not widen the bar.
    StatusBar1 = new TStatusBar({50, 50}, this);
    StatusBar1->setPanelText(0, QStringLiteral("USB"));
    StatusBar1->setPanelText(1, QStringLiteral("Configname"));
    StatusBar1->setPanelElided(1);
    setStatusBar(StatusBar1);
    /* Beside the panels, not over them: a confirmation never hides what the panels say. */
    LabelBestaetigung = StatusBar1->addNote(QStringLiteral("LabelBestaetigung"), QStringLiteral("rgb(0, 112, 0)"));
    LabelEinheit = StatusBar1->addNote(QStringLiteral("LabelEinheit"), QStringLiteral("rgb(0, 0, 128)"));
    // A single-shot timer hides the confirmation label when it fires.
    m_confirmationTimer = new QTimer(this);
    m_confirmationTimer->setSingleShot(true);
    m_confirmationTimer->setInterval(kConfirmationMs);
    connect(m_confirmationTimer, &QTimer::timeout, LabelBestaetigung, &QLabel::hide);
}

// Starting an already running timer restarts it. Each new confirmation therefore stays its full
// six seconds, even if the previous one had not yet disappeared.
void TMainForm::ShowConfirmation(const QString& text)
{
    LabelBestaetigung->setText(text);
    LabelBestaetigung->show();
    m_confirmationTimer->start();
}

// The same time is used for the document's record and for the confirmation text, so the two always
// agree. Reading chooses the "read at" message; every other direction chooses "written at".
void TMainForm::KeepDeviceState(config::HistoryDirection direction)
{
    const QTime now = QTime::currentTime();
    m_document->keepDeviceState(direction, now);
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    ShowConfirmation(direction == config::HistoryDirection::Read ? ms(Ms::readat).arg(time) : ms(Ms::writtenat).arg(time));
}

// Searches config::kItems linearly for the first item whose control name equals the box's object
// name, and returns that item's default as an index. For example, a default of 2 selects the third
// entry. No match gives -1.
int TMainForm::DefaultIndex(const QComboBox* box)
{
    const std::string name = box->objectName().toStdString();
    for (const auto& i : config::kItems)
        if (i.control == name)
            return static_cast<int>(i.defaultValue);
    return -1;
}

// The colour is set as the palette's Window role, which the auto-filled background paints.
void TMainForm::setGroupBox1Color(const QColor& color)
{
    QPalette p = GroupBox1->palette();
    p.setColor(QPalette::Window, color);
    GroupBox1->setPalette(p);
}

// An empty explanation hides the notice, and any other text shows it.
void TMainForm::showHardwareMismatch(const QString& explanation)
{
    LabelHardwareMismatch->setText(explanation);
    LabelHardwareMismatch->setVisible(!explanation.isEmpty());
}

// An empty palette makes the bar inherit its colours again, undoing setGroupBox1Color.
void TMainForm::setGroupBox1DefaultColor() { GroupBox1->setPalette(QPalette()); }

// Reports the bar's current Window colour, whether set by setGroupBox1Color or inherited.
QColor TMainForm::groupBox1Color() const { return GroupBox1->palette().color(QPalette::Window); }

// Asks the tab widget by tab position, so the result follows the tab's visibility rather than the
// sheet widget's own.
bool TMainForm::sheetVisible(QWidget* sheet) const { return ColorPanelOC1->isTabVisible(ColorPanelOC1->indexOf(sheet)); }

// An empty port hides the note, and any other text shows it in the status bar.
void TMainForm::ShowUnitInUse(const QString& port)
{
    LabelEinheit->setText(port);
    LabelEinheit->setVisible(!port.isEmpty());
}

// An empty text leaves the last values standing. Any other text replaces all four measured values,
// but not the cell constant label.
void TMainForm::ShowLinkState(const QString& text)
{
    if (text.isEmpty())
        return;
    for (QLabel* label : {TempLabel, LFLabelKomp, LFLabelUnKomp, OhmLabel})
        label->setText(text);
}
