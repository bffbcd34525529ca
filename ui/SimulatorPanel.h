#pragma once
/// The simulated transmitter's fault switches, for trying the program's reactions by hand. The log
/// window shows this panel only while the program talks to the simulated transmitter.
#include <QGroupBox>
#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace sim {
class SimHidPort;
class SimUnit;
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
    /// The port of the simulated unit the switches act on, shown while there are several.
    QLabel* LabelUnit = nullptr;

    /// Acts on the simulated unit on this port ("SIM 2") from now on and shows its switches; a port
    /// that is no simulated unit changes nothing.
    void showUnit(const QString& port);
    /// The simulated unit the switches act on (1-based).
    std::size_t unitNumber() const { return m_unit; }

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
    sim::SimUnit& unit();
    sim::SimHidPort& m_port;
    std::size_t m_unit = 1;
    bool m_plugged = true;
};
