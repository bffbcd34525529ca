/*
 * Builds a group box of check boxes, a device-code list and two buttons that set the faults and
 * the plug state of one simulated unit behind a SimHidPort. The start values come from the
 * KONFIG_SIM_FAULTS environment variable. After that, every toggle or code change rebuilds the
 * whole Faults record from the controls in applyFaults and writes it into the selected unit's
 * transmitter. showUnit switches to another unit and loads its faults into the controls with their
 * signals blocked, so loading writes nothing back. All captions come from the kTexts table, which
 * texts() also hands to the log window.
 */
#include "ui/SimulatorPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QPushButton>

#include "config/DeviceTypes.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"

namespace {
// Holds one row per key the log window uses. german() searches it linearly by name and property,
// so a pair missing from the table gives an empty caption rather than an error.
constexpr SimulatorPanel::Text kTexts[] = {
    {"SimulatorPanel", "caption", "Simulierter Transmitter"},
    {"CBSilent", "caption", "Keine Antwort"},
    {"CBBadFrameCrc", "caption", "Falsche Rahmen-Prüfsumme"},
    {"CBBadConfigCrc", "caption", "Falsche Konfig-Prüfsumme"},
    {"CBErrorReply", "caption", "Antwort „E“ (Fehler)"},
    {"CBBangReply", "caption", "Antwort „!“"},
    {"CBOtherDevice", "caption", "Meldet anderen Gerätecode:"},
    {"BtnShortRead", "caption", "Nächste Antwort kurz"},
    {"BtnPlug", "unplugText", "Ausstecken"},
    {"BtnPlug", "plugText", "Einstecken"},
};

/* The German text of a control's caption or property in the table. */
QString german(const char* name, const char* property = "caption")
{
    for (const auto& t : kTexts)
        if (qstrcmp(t.name, name) == 0 && qstrcmp(t.property, property) == 0)
            return QString::fromUtf8(t.german);
    return {};
}
} // namespace

std::span<const SimulatorPanel::Text> SimulatorPanel::texts() { return kTexts; }

SimulatorPanel::SimulatorPanel(sim::SimHidPort& port, QWidget* parent)
    : QGroupBox(german("SimulatorPanel"), parent), m_port(port)
{
    setObjectName(QStringLiteral("SimulatorPanel"));
    sim::FaultSettings start;
    // The parsed settings seed both the switches and the plug state. The constructor only sets the
    // controls and never writes them into the unit; that happens first when a control changes.
    sim::parseFaultList(qEnvironmentVariable("KONFIG_SIM_FAULTS").toStdString(), start, nullptr);
    m_plugged = !start.unplugged;
    // These are stored as dynamic properties, and plugCaption reads the properties rather than the
    // table. Text set later on the panel therefore replaces these captions.
    setProperty("unplugText", german("BtnPlug", "unplugText"));
    setProperty("plugText", german("BtnPlug", "plugText"));

    auto* grid = new QGridLayout(this);
    // setChecked runs before connect, so building a box with its start value does not fire
    // applyFaults.
    const auto box = [this](const char* name, bool on) {
        auto* b = new QCheckBox(german(name), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(on);
        connect(b, &QCheckBox::toggled, this, &SimulatorPanel::applyFaults);
        return b;
    };
    CBSilent = box("CBSilent", start.faults.silent);
    CBBadFrameCrc = box("CBBadFrameCrc", start.faults.badFrameCrc);
    CBBadConfigCrc = box("CBBadConfigCrc", start.faults.badConfigCrc);
    CBErrorReply = box("CBErrorReply", start.faults.errorReply);
    CBBangReply = box("CBBangReply", start.faults.bangReply);
    // The switch is on when the start code is non-zero. The list below carries each device code as
    // item data, so findData can select the entry by code.
    CBOtherDevice = box("CBOtherDevice", start.faults.otherDeviceCode != 0);
    CBOtherCode = new QComboBox(this);
    CBOtherCode->setObjectName(QStringLiteral("CBOtherCode"));
    for (const auto& d : config::kDeviceTypes)
        CBOtherCode->addItem(QStringLiteral("%1 (%2)").arg(d.code).arg(QString::fromUtf8(d.listText.data(),
                                                                                       static_cast<qsizetype>(d.listText.size()))),
                             d.code);
    // A start code that is not in the list leaves the combo's current item unchanged.
    if (const int i = CBOtherCode->findData(start.faults.otherDeviceCode); i >= 0)
        CBOtherCode->setCurrentIndex(i);
    connect(CBOtherCode, &QComboBox::currentIndexChanged, this, &SimulatorPanel::applyFaults);
    BtnShortRead = new QPushButton(german("BtnShortRead"), this);
    BtnShortRead->setObjectName(QStringLiteral("BtnShortRead"));
    // The unit is looked up at click time, so the button acts on whichever unit is selected then.
    // The 10 is passed to setShortRead unchanged.
    connect(BtnShortRead, &QPushButton::clicked, this, [this] { unit().setShortRead(10); });
    BtnPlug = new QPushButton(plugCaption(), this);
    BtnPlug->setObjectName(QStringLiteral("BtnPlug"));
    connect(BtnPlug, &QPushButton::clicked, this, &SimulatorPanel::togglePlug);

    grid->addWidget(CBSilent, 0, 0);
    grid->addWidget(CBBadFrameCrc, 0, 1);
    grid->addWidget(CBBadConfigCrc, 0, 2);
    grid->addWidget(BtnPlug, 0, 3);
    grid->addWidget(CBErrorReply, 1, 0);
    grid->addWidget(CBBangReply, 1, 1);
    auto* other = new QHBoxLayout;
    other->addWidget(CBOtherDevice);
    other->addWidget(CBOtherCode);
    grid->addLayout(other, 1, 2);
    grid->addWidget(BtnShortRead, 1, 3);
    // The label starts with the first unit's port and is visible only when the port has more than
    // one unit.
    LabelUnit = new QLabel(QString::fromStdString(unit().port()), this);
    LabelUnit->setObjectName(QStringLiteral("LabelUnit"));
    LabelUnit->setVisible(m_port.unitCount() > 1);
    grid->addWidget(LabelUnit, 2, 0, 1, 4);
}

// m_unit is 1-based. showUnit changes it only to a number it found, so the lookup stays within
// 1..unitCount.
sim::SimUnit& SimulatorPanel::unit() { return m_port.unit(m_unit); }

void SimulatorPanel::showUnit(const QString& port)
{
    // Scans units 1..unitCount for a port name equal to the one given. number stays 0 when none
    // matches, and the call then returns without changing anything.
    std::size_t number = 0;
    for (std::size_t n = 1; n <= m_port.unitCount(); ++n)
        if (QString::fromStdString(m_port.unit(n).port()) == port)
            number = n;
    if (number == 0)
        return;
    m_unit = number;
    sim::Faults f;
    // Reads the faults through withDevice, the same accessor applyFaults writes through.
    unit().withDevice([&f](sim::SimTransmitter& t) { f = t.faults(); });
    /* The switches show the unit's own faults; loading them changes none. */
    for (QWidget* w : std::initializer_list<QWidget*>{CBSilent, CBBadFrameCrc, CBBadConfigCrc, CBErrorReply,
                                                      CBBangReply, CBOtherDevice, CBOtherCode})
        w->blockSignals(true);
    CBSilent->setChecked(f.silent);
    CBBadFrameCrc->setChecked(f.badFrameCrc);
    CBBadConfigCrc->setChecked(f.badConfigCrc);
    CBErrorReply->setChecked(f.errorReply);
    CBBangReply->setChecked(f.bangReply);
    CBOtherDevice->setChecked(f.otherDeviceCode != 0);
    if (const int i = CBOtherCode->findData(f.otherDeviceCode); i >= 0)
        CBOtherCode->setCurrentIndex(i);
    for (QWidget* w : std::initializer_list<QWidget*>{CBSilent, CBBadFrameCrc, CBBadConfigCrc, CBErrorReply,
                                                      CBBangReply, CBOtherDevice, CBOtherCode})
        w->blockSignals(false);
    // The plug state is also taken from the unit, so the next togglePlug flips what this unit
    // reports now.
    m_plugged = unit().isPlugged();
    BtnPlug->setText(plugCaption());
    LabelUnit->setText(port);
}

// Every change rebuilds the complete Faults record from all controls. One toggle therefore also
// rewrites the other flags with whatever the controls show.
void SimulatorPanel::applyFaults()
{
    sim::Faults f;
    f.silent = CBSilent->isChecked();
    f.badFrameCrc = CBBadFrameCrc->isChecked();
    f.badConfigCrc = CBBadConfigCrc->isChecked();
    f.errorReply = CBErrorReply->isChecked();
    f.bangReply = CBBangReply->isChecked();
    // The combo's code counts only while CBOtherDevice is checked; otherwise 0 is written. A 0
    // also unchecks the switch when showUnit loads it.
    f.otherDeviceCode = CBOtherDevice->isChecked() ? CBOtherCode->currentData().toInt() : 0;
    unit().withDevice([&f](sim::SimTransmitter& t) { t.faults() = f; });
}

void SimulatorPanel::togglePlug()
{
    // The local flag is flipped first and then pushed to the unit, so the caption names the action
    // for the new state: while plugged it offers unplugging.
    m_plugged = !m_plugged;
    unit().setPlugged(m_plugged);
    BtnPlug->setText(plugCaption());
}

QString SimulatorPanel::plugCaption() const { return property(m_plugged ? "unplugText" : "plugText").toString(); }
