#pragma once
/// The simulated transmitter's fault switches, for trying the program's reactions by hand. The log
/// window shows this panel only while the program talks to the simulated transmitter.
#include <QGroupBox>
#include <span>

class QCheckBox;
class QComboBox;
class QPushButton;
namespace sim {
class SimHidPort;
}

class SimulatorPanel : public QGroupBox {
    Q_OBJECT
public:
    /// Acts on the simulated transmitter behind port; starts with the switches KONFIG_SIM_FAULTS set.
    explicit SimulatorPanel(sim::SimHidPort& port, QWidget* parent = nullptr);

    QCheckBox* CBSilent = nullptr;
    QCheckBox* CBBadFrameCrc = nullptr;
    QCheckBox* CBBadConfigCrc = nullptr;
    QCheckBox* CBErrorReply = nullptr;
    QCheckBox* CBBangReply = nullptr;
    QCheckBox* CBOtherDevice = nullptr;
    QComboBox* CBOtherCode = nullptr;
    QPushButton* BtnShortRead = nullptr;
    QPushButton* BtnPlug = nullptr;

    /// The panel's texts as its log window keys them (<window>.<name>.<property>): the panel's title,
    /// the switches, then the plug button's two captions. The log window knows these keys also while
    /// the panel is not there.
    struct Text {
        const char* name;
        const char* property;
        const char* german; ///< UTF-8
    };
    static std::span<const Text> texts();

    /// The plug button's caption for the present state: "Ausstecken" while plugged, else "Einstecken"
    /// (properties "unplugText" and "plugText" of the panel, which follow the language).
    QString plugCaption() const;

private:
    void applyFaults();
    void togglePlug();
    sim::SimHidPort& m_port;
    bool m_plugged = true;
};
