#pragma once
/// The configuration window: the configuration of one device is the state of its controls.
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <cstdint>
#include <span>

#include "ui/Controls.h"

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    // Live-value panel.
    QLabel* TempLabel = nullptr;
    QLabel* LFLabelUnKomp = nullptr;
    QLabel* LFLabelKomp = nullptr;
    QLabel* OhmLabel = nullptr;
    QLabel* LabelZKrecv = nullptr;

    // Button bar.
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BtnSchreiben = nullptr;
    QPushButton* BtnLesen = nullptr;
    QPushButton* Button1 = nullptr; // "USB Log"
    TMemo* Memo1 = nullptr;

    /// Bottom bar colour: red while another device type answers, the default colour otherwise.
    void setGroupBox1Color(const QColor& color);
    void setGroupBox1DefaultColor();
    QColor groupBox1Color() const;

    void ShowDeviceTabs();
    void ApplyMeasuringRange();
    void RefillTranslatedLists();
    void DrawLiveMarkers();
    void RouteConfigReply(std::span<const std::uint8_t, 64> reply);

private:
    bool m_groupBoxRed = false;
};
