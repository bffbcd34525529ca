#include "ui/SimulatorPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

#include "config/DeviceTypes.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"

SimulatorPanel::SimulatorPanel(QWidget* parent) : QGroupBox(QStringLiteral("Simulierter Transmitter"), parent)
{
    setObjectName(QStringLiteral("SimulatorPanel"));
    sim::FaultSettings start;
    sim::parseFaultList(qEnvironmentVariable("KONFIG_SIM_FAULTS").toStdString(), start, nullptr);
    m_plugged = !start.unplugged;
    setProperty("unplugText", QStringLiteral("Ausstecken"));
    setProperty("plugText", QStringLiteral("Einstecken"));

    auto* grid = new QGridLayout(this);
    const auto box = [this](const char* name, const QString& text, bool on) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(on);
        connect(b, &QCheckBox::toggled, this, &SimulatorPanel::applyFaults);
        return b;
    };
    CBSilent = box("CBSilent", QStringLiteral("Keine Antwort"), start.faults.silent);
    CBBadFrameCrc = box("CBBadFrameCrc", QStringLiteral("Falsche Rahmen-Prüfsumme"), start.faults.badFrameCrc);
    CBBadConfigCrc = box("CBBadConfigCrc", QStringLiteral("Falsche Konfig-Prüfsumme"), start.faults.badConfigCrc);
    CBErrorReply = box("CBErrorReply", QStringLiteral("Antwort „E“ (Fehler)"), start.faults.errorReply);
    CBBangReply = box("CBBangReply", QStringLiteral("Antwort „!“"), start.faults.bangReply);
    CBOtherDevice = box("CBOtherDevice", QStringLiteral("Meldet anderen Gerätecode:"), start.faults.otherDeviceCode != 0);
    CBOtherCode = new QComboBox(this);
    CBOtherCode->setObjectName(QStringLiteral("CBOtherCode"));
    for (const auto& d : config::kDeviceTypes)
        CBOtherCode->addItem(QStringLiteral("%1 (%2)").arg(d.code).arg(QString::fromUtf8(d.listText.data(),
                                                                                       static_cast<qsizetype>(d.listText.size()))),
                             d.code);
    if (const int i = CBOtherCode->findData(start.faults.otherDeviceCode); i >= 0)
        CBOtherCode->setCurrentIndex(i);
    connect(CBOtherCode, &QComboBox::currentIndexChanged, this, &SimulatorPanel::applyFaults);
    BtnShortRead = new QPushButton(QStringLiteral("Nächste Antwort kurz"), this);
    BtnShortRead->setObjectName(QStringLiteral("BtnShortRead"));
    connect(BtnShortRead, &QPushButton::clicked, this, [] { sim::simSetShortRead(10); });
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
}

void SimulatorPanel::applyFaults()
{
    sim::Faults f;
    f.silent = CBSilent->isChecked();
    f.badFrameCrc = CBBadFrameCrc->isChecked();
    f.badConfigCrc = CBBadConfigCrc->isChecked();
    f.errorReply = CBErrorReply->isChecked();
    f.bangReply = CBBangReply->isChecked();
    f.otherDeviceCode = CBOtherDevice->isChecked() ? CBOtherCode->currentData().toInt() : 0;
    sim::withSimDevice([&f](sim::SimTransmitter& t) { t.faults() = f; });
}

void SimulatorPanel::togglePlug()
{
    m_plugged = !m_plugged;
    sim::simSetPlugged(m_plugged);
    BtnPlug->setText(plugCaption());
}

QString SimulatorPanel::plugCaption() const { return property(m_plugged ? "unplugText" : "plugText").toString(); }
