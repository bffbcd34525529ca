#pragma once
/// The simulated transmitter's fault switches, for trying the program's reactions by hand. The log
/// window shows this panel only while the program talks to the simulated transmitter.
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QPushButton;

class SimulatorPanel : public QGroupBox {
    Q_OBJECT
public:
    /// Starts with the switches KONFIG_SIM_FAULTS set.
    explicit SimulatorPanel(QWidget* parent = nullptr);

    QCheckBox* CBSilent = nullptr;
    QCheckBox* CBBadFrameCrc = nullptr;
    QCheckBox* CBBadConfigCrc = nullptr;
    QCheckBox* CBErrorReply = nullptr;
    QCheckBox* CBBangReply = nullptr;
    QCheckBox* CBOtherDevice = nullptr;
    QComboBox* CBOtherCode = nullptr;
    QPushButton* BtnShortRead = nullptr;
    QPushButton* BtnPlug = nullptr;

private:
    void applyFaults();
    void togglePlug();
    bool m_plugged = true;
};
