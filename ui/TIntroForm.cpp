/*
 * Builds the start window: device-type and language choice, a live chart of the measured value and
 * the temperature, a log tab and a status bar, all driven by a DeviceSession whose signals report
 * connection, polling and silence. Each reply enters through AddLivePoints into two hidden
 * whole-history graphs, each with a thinned copy that is drawn. The time range follows the newest
 * point until the user drags or zooms away, and a double click returns to following. The history
 * can be exported as CSV or saved as PNG or PDF, written through QSaveFile. Closing may be
 * deferred by a confirmation callback; FormClose then stops the unit timer and the session and
 * stores the language and device choice.
 */
#include "ui/TIntroForm.h"
#include "base/Strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QBuffer>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSettings>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "base/Dialogs.h"
#include "base/Messages.h"
#include "base/NumberFormat.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "charts/ThinnedGraph.h"
#include "config/DeviceTypes.h"
#include "ui/ProgramLog.h"
#include "sim/SimTransmitter.h"

namespace {
const QColor kCream(0xFF, 0xFB, 0xF0);

/* Tick labels in the program's number format with their unit ("80 mS", "25 °C"). */
class LiveAxisTicker : public QCPAxisTicker {
public:
    explicit LiveAxisTicker(bool conductivity) : m_conductivity(conductivity) {}

protected:
    // getTickLabel uses the step and the largest absolute range bound remembered by the latest
    // getTickStep for the same axis.
    double getTickStep(const QCPRange& range) override
    {
        m_step = QCPAxisTicker::getTickStep(range);
        // Example: a range of -5..80 gives an extent of 80.
        m_extent = std::max(std::abs(range.lower), std::abs(range.upper));
        return m_step;
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return m_conductivity ? formatConductivityTick(tick, m_step, m_extent)
                              : formatTick(tick, m_step, QStringLiteral("°C"));
    }

private:
    bool m_conductivity;
    double m_step = 1;
    double m_extent = 0;
};

/* The x axis counts replies, one a second: whole numbers only. */
class CountAxisTicker : public QCPAxisTickerFixed {
public:
    // ssMultiples lets the step grow to whole multiples of 1 when zoomed out, so the labels never
    // show fractions.
    CountAxisTicker()
    {
        setTickStep(1.0);
        setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    }

protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return formatTick(tick, 1, {}); }
};

void centreOnScreen(QWidget* w)
{
    if (const QScreen* screen = w->screen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}
} // namespace

// An index with no device type, such as -1 for no selection, gives nullopt.
std::optional<int> deviceCodeOfIndex(int index)
{
    if (const auto* d = config::deviceByIndex(index))
        return d->code;
    return std::nullopt;
}

std::optional<int> indexOfDeviceCode(int code)
{
    if (const auto* d = config::deviceByCode(code))
        return d->index;
    return std::nullopt;
}

TIntroForm::TIntroForm(DeviceSession& session, ProgramLog& log, QWidget* parent)
    : QMainWindow(parent), Session(&session), Log(&log)
{
    // Closing the start window does not by itself quit the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildLayout();
    // MemoLog must already exist here, so buildLayout runs first.
    Log->show(LogChannel::StartWindow, MemoLog);
    connectSession();
    // EasyHID1 and TimerAutoget point at the session's own objects and are not owned by the
    // window.
    EasyHID1 = Session->hid();
    connect(Session, &DeviceSession::connectionChanged, this, &TIntroForm::EasyHID1ConnectionEvent);
    connect(Session, &DeviceSession::connectionChanged, this, &TIntroForm::unitConnectionChanged);
    TimerAutoget = Session->pollTimer();
    connect(Session, &DeviceSession::pollingChanged, this, &TIntroForm::showLinkState);
    connect(Session, &DeviceSession::silenceChanged, this, &TIntroForm::showLinkState);

    // A cancelled dialog returns an invalid colour. That becomes nullopt, so the panel keeps its
    // colour.
    ColorDialog1 = [this](const QColor& current) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    setUpTexts();
}

TIntroForm::~TIntroForm()
{
    /* The reader must be gone before the window's controls are. */
    if (EasyHID1)
        EasyHID1->StopReader();
}

void TIntroForm::buildLayout()
{
    resize(849, 450);
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);

    Panel4 = new QWidget(central);
    Panel4->setFixedWidth(264);
    auto* left = new QVBoxLayout(Panel4);
    Label1 = new QLabel(QStringLiteral("Geräteauswahl"), Panel4);
    CB_Gereateauswahl = new QComboBox(Panel4);
    for (const auto& d : config::kDeviceTypes)
        CB_Gereateauswahl->addItem(toQString(d.listText));
    // activated fires only on a user choice, not on setCurrentIndex. Code that selects an entry
    // therefore calls the change handler itself.
    connect(CB_Gereateauswahl, &QComboBox::activated, this, [this] { CB_GereateauswahlChange(); });
    /* A push button in yellow: it takes the focus, Enter and Space press it, screen readers name it a button. */
    Panel1 = new QPushButton(QStringLiteral("HW übernehmen  Start"), Panel4);
    Panel1->setStyleSheet(QStringLiteral("QPushButton { background-color: yellow; color: black; border: 1px solid #8a8a00; }"
                                         "QPushButton:focus { border: 2px solid #1f5fbf; }"
                                         "QPushButton:pressed { background-color: #d8d800; }"));
    Panel1->setMinimumHeight(40);
    Panel1->setCursor(Qt::PointingHandCursor);
    connect(Panel1, &QPushButton::clicked, this, &TIntroForm::Panel1Click);
    /* The panel keeps its place while hidden, so the "Start" button never moves under the mouse. */
    QSizePolicy keepPlace = Panel1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    Panel1->setSizePolicy(keepPlace);
    Panel1->hide();
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Start"), Panel4);
    connect(BitBtn1, &QPushButton::clicked, this, &TIntroForm::BitBtn1Click);
    GroupBox7 = new QGroupBox(QStringLiteral("Sprachauswahl"), Panel4);
    auto* langBox = new QVBoxLayout(GroupBox7);
    Sprachwahl = new QComboBox(GroupBox7);
    langBox->addWidget(Sprachwahl);
    connect(Sprachwahl, &QComboBox::activated, this, [this] { SprachwahlChange(); });
    CBSendepause = new QCheckBox(QStringLiteral("Sendepause"), Panel4);
    CBSendepause->hide();
    VersionLabel = new QLabel(Panel4);
    LabelDue = new QLabel(Panel4);
    // Stays hidden until ShowDueCount gets a non-empty text.
    LabelDue->setObjectName(QStringLiteral("LabelDue"));
    LabelDue->setWordWrap(true);
    LabelDue->setStyleSheet(QStringLiteral("QLabel { color: rgb(160, 64, 0); font-weight: bold; }"));
    LabelDue->hide();
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(CB_Gereateauswahl),
                       static_cast<QWidget*>(Panel1), static_cast<QWidget*>(BitBtn1),
                       static_cast<QWidget*>(GroupBox7), static_cast<QWidget*>(CBSendepause)})
        left->addWidget(w);
    buildUnitList(Panel4);
    left->addWidget(GroupUnits);
    left->addStretch(1);
    left->addWidget(LabelDue);
    left->addWidget(VersionLabel);
    row->addWidget(Panel4);

    PageControl1 = new QTabWidget(central);
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    PageControl1->addTab(TabSheet2, QStringLiteral("Chart"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Log"));
    buildChart(TabSheet2);

    auto* logLayout = new QVBoxLayout(TabSheet3);
    MemoLog = new TMemo(QString(), TabSheet3);
    BtnClear = new QPushButton(QStringLiteral("Clear"), TabSheet3);
    Button1 = new QPushButton(QStringLiteral("USB Log"), TabSheet3);
    connect(BtnClear, &QPushButton::clicked, this, &TIntroForm::BtnClearClick);
    connect(Button1, &QPushButton::clicked, this, &TIntroForm::Button1Click);
    auto* logButtons = new QHBoxLayout;
    logButtons->addWidget(BtnClear);
    logButtons->addWidget(Button1);
    logButtons->addStretch(1);
    logLayout->addWidget(MemoLog);
    logLayout->addLayout(logButtons);
    row->addWidget(PageControl1, 1);
    setCentralWidget(central);

    // The link-state label is inserted among the status bar's widgets and stays hidden until
    // showLinkState has a text.
    StatusBar1 = new TStatusBar({100, 100, 150, 150, 50}, this);
    setStatusBar(StatusBar1);
    LabelLinkState = new QLabel(StatusBar1);
    LabelLinkState->setObjectName(QStringLiteral("LabelLinkState"));
    LabelLinkState->setStyleSheet(QStringLiteral("QLabel { color: rgb(192, 0, 0); font-weight: bold; }"));
    LabelLinkState->hide();
    StatusBar1->insertWidget(1, LabelLinkState);
    // Centring runs after resize(849, 450), so the rect it uses is the final size.
    centreOnScreen(this);
}

void TIntroForm::buildChart(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    Chart1 = new QCustomPlot(parent);
    Chart1->setNoAntialiasingOnDrag(true);
    Chart1->yAxis->setLabel(QStringLiteral("Messwert"));
    // These are starting ranges only; fitLiveValueAxes and followLiveChart replace them once
    // points arrive.
    Chart1->yAxis->setRange(0, 100000);
    Chart1->yAxis2->setVisible(true);
    Chart1->yAxis2->setLabel(QStringLiteral("Temperatur"));
    Chart1->yAxis2->setRange(0, 100);
    Chart1->xAxis->setRange(0, 10);
    Chart1->xAxis->setLabel(QStringLiteral("Zeit [s]"));
    Chart1->xAxis->setTicker(QSharedPointer<CountAxisTicker>::create());
    Chart1->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Drag and zoom act only on the time axis; the value axes are always fitted by code.
    Chart1->axisRect()->setRangeDrag(Qt::Horizontal);
    Chart1->axisRect()->setRangeZoom(Qt::Horizontal);
    // Every x-range change, including ones set by code, reaches userMovedLiveChart.
    // followLiveChart marks its own changes with m_settingLiveRange.
    connect(Chart1->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange&) { userMovedLiveChart(); });
    // A width of 0 selects the default window again and following resumes, with both value axes
    // refitted.
    connect(Chart1, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) {
        m_liveFollow = true;
        m_liveWidth = 0;
        followLiveChart();
        fitLiveValueAxes();
        Chart1->replot(QCustomPlot::rpQueuedReplot);
    });
    Chart1->yAxis->setTicker(QSharedPointer<LiveAxisTicker>::create(true));
    Chart1->yAxis2->setTicker(QSharedPointer<LiveAxisTicker>::create(false));
    /* Each series keeps every point in a hidden graph and draws a thinned copy of what is shown. */
    const auto liveSeries = [this](QCPAxis* valueAxis, const QColor& colour, QCPGraph*& whole) {
        whole = Chart1->addGraph(Chart1->xAxis, valueAxis);
        QCPGraph* drawn = Chart1->addGraph(Chart1->xAxis, valueAxis);
        for (QCPGraph* g : {whole, drawn}) {
            g->setPen(QPen(colour));
            g->setAdaptiveSampling(true);
        }
        return std::make_unique<charts::ThinnedGraph>(whole, drawn);
    };
    // Chart1LineMesswert and Chart1LineTemperatur receive the hidden whole-history graphs.
    // AddLivePoints, LiveTrend and the range code read these graphs.
    m_thinMesswert = liveSeries(Chart1->yAxis, Qt::red, Chart1LineMesswert);
    m_thinTemperatur = liveSeries(Chart1->yAxis2, Qt::blue, Chart1LineTemperatur);
    /* A resized chart has other pixel columns; the copies follow before it draws. */
    connect(Chart1, &QCustomPlot::beforeReplot, this, [this] {
        m_thinMesswert->fitView();
        m_thinTemperatur->fitView();
    });
    layout->addWidget(Chart1, 1);

    Panel5 = new QWidget(parent);
    Panel5->setFixedHeight(50);
    auto* legend = new QHBoxLayout(Panel5);
    Panel2 = new TPanel(QStringLiteral("Messwert"), Panel5);
    Panel2->setColor(Qt::red);
    Panel2->setBold(true);
    // Clicking a legend panel opens the colour dialog for that panel and changes only the panel's
    // colour.
    Panel2->OnClick = [this] { Panel2Click(); };
    Panel3 = new TPanel(QStringLiteral("Temperatur"), Panel5);
    Panel3->setColor(Qt::blue);
    Panel3->setFontColor(kCream);
    Panel3->setBold(true);
    Panel3->OnClick = [this] { Panel3Click(); };
    legend->addWidget(Panel2);
    legend->addWidget(Panel3);
    BtnExport = new QPushButton(Panel5);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnSaveImage = new QPushButton(Panel5);
    BtnSaveImage->setObjectName(QStringLiteral("BtnSaveImage"));
    connect(BtnExport, &QPushButton::clicked, this, &TIntroForm::ExportClick);
    connect(BtnSaveImage, &QPushButton::clicked, this, &TIntroForm::SaveImageClick);
    legend->addWidget(BtnExport);
    legend->addWidget(BtnSaveImage);
    layout->addWidget(Panel5);
}

void TIntroForm::FormCreate()
{
    VersionLabel->setText(rs(Rs::version) + QStringLiteral(": ") + GetFileVersion());
    installProgramNumberFormat();

    const settings::StartSettings stored = settings::read();
    Lang = stored.lang;

    FillLanguageList();
    // A stored language outside the list leaves no entry selected (-1) before SprachwahlChange
    // applies it.
    Sprachwahl->setCurrentIndex(Lang >= 0 && Lang < Sprachwahl->count() ? Lang : -1);
    SprachwahlChange();

    // The session starts with code 1 before the stored device index is applied and checked through
    // CB_GereateauswahlChange, which asks for confirmation only when the code really changes.
    Session->setSelectedCode(1);
    CB_Gereateauswahl->setCurrentIndex(stored.last >= 0 && stored.last < CB_Gereateauswahl->count() ? stored.last : -1);
    CB_GereateauswahlChange();

    holdWhileSeveralUnits();
    Session->open();
    Session->startPolling();
    CBSendepause->setChecked(false);
}

void TIntroForm::updateCaption()
{
    setWindowTitle(rs(Rs::name) + QStringLiteral("  v.") + GetFileVersion());
}

void TIntroForm::CB_GereateauswahlChange()
{
    const int chosen = CB_Gereateauswahl->currentIndex();
    const auto code = deviceCodeOfIndex(chosen);
    if (!code)
        return;
    /* Outputs left in a test state are handed back first if the user wants; the choice follows then. */
    const auto chooseAgain = [this, chosen] {
        CB_Gereateauswahl->setCurrentIndex(chosen);
        CB_GereateauswahlChange();
    };
    // The confirmation is asked only when the code changes and a callback is set. A refusal puts
    // the combo back on the session's current code, and chooseAgain lets the callback repeat this
    // choice afterwards.
    if (*code != Session->selectedCode() && ConfirmDeviceTypeChange && !ConfirmDeviceTypeChange(*code, chooseAgain)) {
        if (const auto index = indexOfDeviceCode(Session->selectedCode()))
            CB_Gereateauswahl->setCurrentIndex(*index);
        return;
    }
    Session->setSelectedCode(*code);
}

void TIntroForm::openConfigurationWindow()
{
    emit configurationWindowRequested(CB_Gereateauswahl->currentText());
}

void TIntroForm::BitBtn1Click() { openConfigurationWindow(); }

// Selects the combo entry of the code the device reports. An unknown code leaves the combo as it
// is, and the change handler then runs on whatever is selected.
void TIntroForm::AdoptReportedType()
{
    if (const auto index = indexOfDeviceCode(Session->reportedCode()))
        CB_Gereateauswahl->setCurrentIndex(*index);
    Panel1->hide();
    CB_GereateauswahlChange();
    /* The attached type is the chosen one now: reading and writing need not wait for the next reply. */
    if (indexOfDeviceCode(Session->reportedCode()))
        showHardwareMatch(Session->reportedCode());
}

void TIntroForm::Panel1Click()
{
    AdoptReportedType();
    openConfigurationWindow();
}

void TIntroForm::pickPanelColour(TPanel* panel)
{
    if (!ColorDialog1)
        return;
    if (const auto c = ColorDialog1(panel->Color()))
        panel->setColor(*c);
}

void TIntroForm::Panel2Click() { pickPanelColour(Panel2); }
void TIntroForm::Panel3Click() { pickPanelColour(Panel3); }
void TIntroForm::BtnClearClick() { MemoLog->clear(); }

void TIntroForm::Button1Click()
{
    emit logWindowRequested();
}

void TIntroForm::TimerAutogetTimer() { Session->poll(); }

void TIntroForm::showLinkState()
{
    QString text;
    // Stopped polling takes precedence over silence. With neither, the text is empty, which hides
    // the label, and listeners also get the empty text.
    if (!Session->polling())
        text = ms(Ms::pollingstopped);
    else if (Session->silentSeconds() > 0)
        text = ms(Ms::silentsince).arg(Session->silentSeconds());
    LabelLinkState->setText(text);
    LabelLinkState->setVisible(!text.isEmpty());
    emit linkStateChanged(text);
}

QString ShownProductName(const QString& product)
{
    /* The simulated transmitter's name is the program's own text; a real device's is the device's. */
    if (product == QString::fromStdString(sim::SimTransmitter::product()))
        return ms(Ms::simulator);
    return product;
}

// A connection shows the product name. A disconnection clears the name and emits deviceLost.
void TIntroForm::EasyHID1ConnectionEvent(bool Connectstate)
{
    if (Connectstate) {
        StatusBar1->setPanelText(0, rs(Rs::usb_verbunden));
        StatusBar1->setPanelText(1, ShownProductName(EasyHID1->GetProductString()));
    } else {
        StatusBar1->setPanelText(0, rs(Rs::usb_getrennt));
        StatusBar1->setPanelText(1, QString());
        emit deviceLost();
    }
}

void TIntroForm::UniqueInstance1OtherInstance(const QStringList& parameters)
{
    /* A second start brings the running program to the front, so that whoever started it again sees
       where it is; a configuration file it names is opened by the program after this. */
    Q_UNUSED(parameters);
    // Other visible windows are raised first and this one last, so it ends up on top of them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->isMinimized())
            w->raise();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// Example: newestX 25 with a window of 20 gives 6..26. newestX 3 gives 0..10, because the upper
// end is at least 10 and the lower end at least 0.
std::pair<double, double> liveChartRange(double newestX, double window)
{
    const double upper = std::max(10.0, newestX + 1);
    return {std::max(0.0, newestX + 1 - window), upper};
}

void TIntroForm::AddLivePoints(double temperature, double conductivity, std::int64_t msSinceEpoch)
{
    // A negative time stamp means none was given, and the current time is used instead. One time
    // is stored per reply and is shared by both series.
    m_liveTimes.push_back(msSinceEpoch >= 0 ? msSinceEpoch : QDateTime::currentMSecsSinceEpoch());
    /* x counts replies per series; points are never removed. */
    const auto nextX = [](QCPGraph* g) { return g->dataCount() == 0 ? 1.0 : (g->data()->constEnd() - 1)->key + 1.0; };
    m_thinTemperatur->add(nextX(Chart1LineTemperatur), temperature);
    m_thinMesswert->add(nextX(Chart1LineMesswert), conductivity);
    followLiveChart();
    fitLiveValueAxes();
    Chart1->replot(QCustomPlot::rpQueuedReplot);
}

// Pairs the n-th stored time with the n-th point of each whole-history graph, where n is the
// shortest of the three lengths. The conductivity value is divided by 1000 for the sample.
std::vector<report::TrendSample> TIntroForm::LiveTrend() const
{
    const auto conductivity = Chart1LineMesswert->data();
    const auto temperature = Chart1LineTemperatur->data();
    const std::size_t n = std::min({m_liveTimes.size(), static_cast<std::size_t>(conductivity->size()),
                                    static_cast<std::size_t>(temperature->size())});
    std::vector<report::TrendSample> samples(n);
    auto c = conductivity->constBegin();
    auto t = temperature->constBegin();
    for (std::size_t i = 0; i < n; ++i, ++c, ++t)
        samples[i] = {m_liveTimes[i], c->value / 1000.0, t->value};
    return samples;
}

namespace {
/* Remembered between runs beside the start window's other choices. */
constexpr char kTrendStyle[] = "trendStyle";    ///< 0 German, 1 international
constexpr char kTrendFolder[] = "trendFolder";  ///< the folder last exported to or saved an image in

// Returns an empty name when cancelled. On acceptance, chosenFilter is updated to the filter the
// user left selected, and ExportClick uses it to pick the CSV style.
QString askSaveName(QWidget* parent, const QString& folder, const QStringList& filters, QString& chosenFilter)
{
    QFileDialog dialog(parent, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!chosenFilter.isEmpty())
        dialog.selectNameFilter(chosenFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

// Example: "trend" becomes "trend.csv", "trend.TXT" is kept because the suffix is compared in
// lower case, and "a.dat" becomes "a.dat.csv".
QString withSuffix(const QString& name, const QString& suffix, const QStringList& accepted)
{
    const QString have = QFileInfo(name).suffix().toLower();
    return accepted.contains(have) ? name : name + QLatin1Char('.') + suffix;
}
} // namespace

bool SaveTrendCsv(const QString& fileName, std::span<const report::TrendSample> samples, report::CsvStyle style,
                  QString& error)
{
    const std::string text = report::trendCsv(samples, kLiveConductivityUnit, style);
    /* Written beside the old file and swapped in only when complete, so no half-written file is left. */
    QSaveFile file(fileName);
    // A failed open, a short write or a failed commit leaves any old file as it was and reports
    // the file's error text.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool SaveChartImage(QCustomPlot& chart, const QString& fileName, QString& error)
{
    const int w = chart.width();
    const int h = chart.height();
    // The suffix alone decides the format: ".pdf" in any letter case gives a vector PDF, and
    // everything else gives PNG.
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        /* Drawn into memory first and swapped in when complete, as the CSV is. */
        QByteArray bytes;
        {
            // The inner scope ends the painter and the writer before the bytes are saved, so the
            // PDF is complete in the buffer.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter pdf(&buffer);
            // The page has the widget's pixel size in points at 72 dpi and no margins, so one
            // pixel maps to one point.
            pdf.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setResolution(72);
            QCPPainter painter(&pdf);
            painter.setMode(QCPPainter::pmVectorized);
            painter.setMode(QCPPainter::pmNoCaching);
            chart.toPainter(&painter, w, h);
        }
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            error = file.errorString();
            return false;
        }
        return true;
    }
    const QPixmap pixmap = chart.toPixmap(w, h);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !pixmap.save(&file, "PNG") || !file.commit()) {
        error = file.errorString();
        // When the file reports no useful error text, the message names PNG instead.
        if (error.isEmpty() || error == QStringLiteral("Unknown error"))
            error = QStringLiteral("PNG");
        return false;
    }
    return true;
}

void TIntroForm::ExportClick()
{
    QSettings store(settings::kOrganisation, settings::kApplication);
    const QStringList filters{ms(Ms::csvgerman) + QStringLiteral(" (*.csv)"),
                              ms(Ms::csvinternational) + QStringLiteral(" (*.csv)")};
    // Any stored style other than 1 falls back to the German filter.
    const int storedStyle = store.value(kTrendStyle, 0).toInt();
    QString filter = filters.value(storedStyle == 1 ? 1 : 0);
    QString name = askSaveName(this, store.value(kTrendFolder).toString(), filters, filter);
    if (name.isEmpty())
        return;
    name = withSuffix(name, QStringLiteral("csv"), {QStringLiteral("csv"), QStringLiteral("txt")});
    // The CSV style follows the filter the user left selected in the dialog. It is stored for next
    // time, together with the folder.
    const bool international = filter == filters[1];
    store.setValue(kTrendStyle, international ? 1 : 0);
    store.setValue(kTrendFolder, QFileInfo(name).absolutePath());
    store.sync();
    const std::vector<report::TrendSample> samples = LiveTrend();
    QString error;
    if (!SaveTrendCsv(name, samples, international ? report::CsvStyle::International : report::CsvStyle::German,
                      error))
        ShowMessage(ms(Ms::notexported).arg(QDir::toNativeSeparators(name), error));
}

void TIntroForm::SaveImageClick()
{
    QSettings store(settings::kOrganisation, settings::kApplication);
    const QStringList filters{ms(Ms::imagefiles) + QStringLiteral(" (*.png *.pdf)")};
    QString filter = filters[0];
    QString name = askSaveName(this, store.value(kTrendFolder).toString(), filters, filter);
    if (name.isEmpty())
        return;
    name = withSuffix(name, QStringLiteral("png"), {QStringLiteral("png"), QStringLiteral("pdf")});
    store.setValue(kTrendFolder, QFileInfo(name).absolutePath());
    store.sync();
    QString error;
    if (!SaveChartImage(*Chart1, name, error))
        ShowMessage(ms(Ms::notexported).arg(QDir::toNativeSeparators(name), error));
}

void TIntroForm::followLiveChart()
{
    // There is nothing to follow when the user has moved away or no points exist yet.
    if (!m_liveFollow || Chart1LineMesswert->dataCount() == 0)
        return;
    const double newest = (Chart1LineMesswert->data()->constEnd() - 1)->key;
    // An m_liveWidth of 0 means the default width kLiveChartWindow; otherwise the user's last
    // width is kept while following.
    const auto [lower, upper] = liveChartRange(newest, m_liveWidth > 0 ? m_liveWidth : kLiveChartWindow);
    // The flag tells userMovedLiveChart that this range change is not the user's.
    m_settingLiveRange = true;
    Chart1->xAxis->setRange(lower, upper);
    m_settingLiveRange = false;
}

/* Each value axis fits the points shown of its own series, so both curves use the chart's full height.
   The thinned copies hold the lowest and highest point of every column shown, so they give the range. */
void TIntroForm::fitLiveValueAxes()
{
    const auto fit = [](charts::ThinnedGraph& g, QCPAxis* axis) {
        g.fitView();
        bool found = false;
        const QCPRange r = g.shownValueRange(found);
        if (!found)
            return;
        // Example: values 10..30 pad by 1, giving 9..31. A flat value of 200 pads by max(1, 10),
        // giving 190..210, and a flat 0 pads by 1.
        const double pad = r.upper > r.lower ? r.size() * 0.05 : std::max(1.0, std::abs(r.upper) * 0.05);
        axis->setRange(r.lower - pad, r.upper + pad);
    };
    fit(*m_thinMesswert, Chart1->yAxis);
    fit(*m_thinTemperatur, Chart1->yAxis2);
}

/* Wheel and drag take the chart back in time or widen it up to the whole history; the chart keeps
   following the newest value while the user's view still reaches it. A double click returns to it. */
void TIntroForm::userMovedLiveChart()
{
    // Ignores the ranges that followLiveChart sets itself.
    if (m_settingLiveRange)
        return;
    const QCPRange shown = Chart1->xAxis->range();
    const double newest = Chart1LineMesswert->dataCount() ? (Chart1LineMesswert->data()->constEnd() - 1)->key : 0;
    m_liveWidth = shown.size();
    // Example: with the newest point at 50, a view of 30..50.5 keeps following, while a view of
    // 30..50 stops it.
    m_liveFollow = shown.upper >= newest + 0.5;
    fitLiveValueAxes();
}

// A refusal ignores the event, and the callback may call close() later. Once m_closed is set,
// further closes skip the question.
void TIntroForm::closeEvent(QCloseEvent* event)
{
    /* Outputs left in a test state are handed back first if the user wants; the close follows then. */
    if (!m_closed && ConfirmProgramClose && !ConfirmProgramClose([this] { close(); })) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    QMainWindow::closeEvent(event);
}

void TIntroForm::FormClose()
{
    // Runs once: a second call returns at once, so the timer stop, the session close, the settings
    // write and the closed signal happen a single time.
    if (m_closed)
        return;
    m_closed = true;
    TimerUnits->stop();
    Session->close();
    // Stores the language index and the combo's current device index, which FormCreate reads back
    // on the next start.
    settings::write({Lang, CB_Gereateauswahl->currentIndex()});
    emit closed();
}

void TIntroForm::ShowDueCount(const QString& text)
{
    LabelDue->setText(text);
    LabelDue->setVisible(!text.isEmpty());
}
