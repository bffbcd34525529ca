#include "ui/TMainForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "config/ConfigCodec.h"
#include "diag/TLogForm.h"
#include "protocol/TKommunikationForm.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Konfiguration"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(933, 711);
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    auto* live = new QWidget(central);
    live->setFixedHeight(65);
    auto* grid = new QGridLayout(live);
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
    grid->addWidget(LabelZKrecv, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("alle Leitwertangaben pro cm")), 0, 4);
    root->addWidget(live);
    root->addStretch(1);

    GroupBox1 = new QGroupBox(central);
    GroupBox1->setFixedHeight(64);
    GroupBox1->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(GroupBox1);
    BtnSchreiben = new QPushButton(QStringLiteral("Schreiben"), GroupBox1);
    BtnLesen = new QPushButton(QStringLiteral("Lesen"), GroupBox1);
    Button1 = new QPushButton(QStringLiteral("USB Log"), GroupBox1);
    connect(Button1, &QPushButton::clicked, this, [] {
        LogForm->show();
        LogForm->raise();
    });
    Memo1 = new TMemo(QString(), GroupBox1);
    Memo1->hide();
    bar->addWidget(BtnSchreiben);
    bar->addWidget(BtnLesen);
    bar->addStretch(1);
    bar->addWidget(Button1);
    root->addWidget(GroupBox1);
    setCentralWidget(central);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TMainForm::setGroupBox1Color(const QColor& color)
{
    m_groupBoxRed = true;
    QPalette p = GroupBox1->palette();
    p.setColor(QPalette::Window, color);
    GroupBox1->setPalette(p);
}

void TMainForm::setGroupBox1DefaultColor()
{
    m_groupBoxRed = false;
    GroupBox1->setPalette(QPalette());
}

QColor TMainForm::groupBox1Color() const { return GroupBox1->palette().color(QPalette::Window); }

void TMainForm::ShowDeviceTabs() {}
void TMainForm::ApplyMeasuringRange() {}
void TMainForm::RefillTranslatedLists() {}
void TMainForm::DrawLiveMarkers() {}
void TMainForm::RouteConfigReply(std::span<const std::uint8_t, 64> reply)
{
    if (reply[3] != SelectedDeviceCode) {
        ShowMessage(QStringLiteral("Falsche Hardware"));
        return;
    }
    Memo1->clear();
    if (reply[7] == 'O' && reply[8] == 'K') {
        KommunikationForm->FinishCommunication();
        return;
    }
    if (const ConfigCodec* codec = configCodecFor(reply[3]))
        codec->HandleReply(reply);
}
