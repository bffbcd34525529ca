// Configuration files and the configuration window: the controls to a file's content and back.
// The file format itself (sections, keys, encodings, defaults) lives in config/ConfigFile.
#include "ui/ConfigFileWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/Dialogs.h"
#include "ui/Globals.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "ui/ConfigCodec.h"
#include "config/ConfigFile.h"
#include "ui/TMainForm.h"

namespace {
using namespace config;

ColourValue colourOf(const TPanel* panel)
{
    const QColor c = panel->Color();
    return colourValue(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                       static_cast<std::uint8_t>(c.blue()));
}

QColor colourFrom(ColourValue v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

std::string text(const QLineEdit* e) { return e->text().toStdString(); }

} // namespace

config::DelayTexts WindowDelayTexts()
{
    const TMainForm* w = MainForm;
    return {text(w->edit_relais_verz_ein), text(w->edit_relais_verz_aus), text(w->edit_piezo_verz_ein),
            text(w->edit_piezo_verz_aus),  text(w->edit_opto_verz_ein1),  text(w->edit_opto_verz_aus1),
            text(w->edit_opto_verz_ein2),  text(w->edit_opto_verz_aus2)};
}

config::UnsetControls WindowUnsetControls(config::HeaderForm header)
{
    const TMainForm* w = MainForm;
    const bool standard = header == HeaderForm::Standard;
    const QRadioButton* nat = standard ? w->RB_TK_NAT : w->RB_TK_NAT_1S;
    const QRadioButton* lin = standard ? w->RB_TK_LIN : w->RB_TK_LIN_1S;
    const auto none = [](const QComboBox* b) { return b->currentIndex() < 0; };
    return {!nat->isChecked() && !lin->isChecked(),
            !w->RB_ST_PTC->isChecked() && !w->RB_ST_NTC->isChecked(),
            none(w->CB_relias_quelle), none(w->CB_relais_funktion),
            none(w->CB_opto_quelle_1), none(w->CB_opto1_funktion),
            none(w->CB_opto_quelle_2), none(w->CB_opto2_funktion),
            none(w->CB_analog1_quelle), none(w->CB_Analog1Out),
            none(w->CB_analog2_quelle), none(w->CB_Analog2Out)};
}

namespace {
ConfigFileContent contentFromWindow(const DeviceTypeInfo& type)
{
    const TMainForm* w = MainForm;
    ConfigFileContent c;
    c.values = ControlValuesFromWindow(type);
    c.colours = {colourOf(w->ColorPanelLED1),  colourOf(w->ColorPanelLED2),  colourOf(w->ColorPanelRelais),
                 colourOf(w->ColorPanelOpto1), colourOf(w->ColorPanelOpto2), colourOf(w->ColorPanelPiezo),
                 colourOf(w->ColorPanelAnalog1), colourOf(w->ColorPanelAnalog2)};
    c.delays = WindowDelayTexts();
    c.unset = WindowUnsetControls(type.header);
    return c;
}

/// The file's bytes, at most one byte more than a configuration file may have, so that a file that
/// grew after its size was looked at is still seen as too large without reading it all.
QByteArray readAll(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.read(static_cast<qint64>(kMaxConfigFileBytes) + 1) : QByteArray();
}

std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

/// Why a file is too large to be read, told by its size alone; empty for a smaller or missing file.
QString tooLargeOnDisk(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.isFile() && static_cast<std::uint64_t>(info.size()) > kMaxConfigFileBytes)
        return fromUtf8(tooLargeReason(static_cast<std::uint64_t>(info.size())));
    return {};
}

void pick(QComboBox* box, const ComboPick& p)
{
    if (p.action == ComboPick::Action::Select) {
        SelectComboIndex(box, p.index);
    } else if (p.action == ComboPick::Action::Clear) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
    }
}

void radios(QRadioButton* first, QRadioButton* second, RadioPair p)
{
    SetRadioChecked(first, p == RadioPair::First);
    SetRadioChecked(second, p == RadioPair::Second);
}

void applyDevice(const DeviceTypeInfo& type, const DevicePatch& d)
{
    TMainForm* w = MainForm;
    const bool standard = type.header == HeaderForm::Standard;
    if (standard && d.cell)
        SetRadioChecked(*d.cell == CellConstant::K001 ? w->RB_ZK_001 : *d.cell == CellConstant::K01 ? w->RB_ZK_01
                                                                                                    : w->RB_ZK_1,
                        true);
    pick(standard ? w->CB_Messbereich : w->CB_Messbereich_1S, d.range);
    w->ApplyMeasuringRange();
    (standard ? w->SE_TK_LIN : w->SE_TK_LIN_1S)->setValue(d.tkCoefficient);
    radios(standard ? w->RB_TK_NAT : w->RB_TK_NAT_1S, standard ? w->RB_TK_LIN : w->RB_TK_LIN_1S, d.compensation);
}

void applyLed(const LedPatch& p)
{
    TMainForm* w = MainForm;
    w->FloatSpinEdit_r_min->setValue(p.redFrom);
    w->FloatSpinEdit_r_max->setValue(p.redTo);
    w->ColorPanelLED1->setColor(colourFrom(p.redColour));
    w->FloatSpinEdit_gr_min->setValue(p.greenFrom);
    w->FloatSpinEdit_gr_max->setValue(p.greenTo);
    w->ColorPanelLED2->setColor(colourFrom(p.greenColour));
}

void applyRelay(const RelayPatch& p)
{
    TMainForm* w = MainForm;
    pick(w->CB_relias_quelle, p.source);
    pick(w->CB_relais_funktion, p.function);
    /* The thresholds must fit the limits of the file's source, not those of the one selected before. */
    w->ApplyMeasuringRange();
    w->FloatSpinEdit_relais_min->setValue(p.from);
    w->FloatSpinEdit_relais_max->setValue(p.to);
    w->edit_relais_verz_ein->setText(QString::fromStdString(p.onDelay));
    w->edit_relais_verz_aus->setText(QString::fromStdString(p.offDelay));
    w->CB_Relais_Invert->setChecked(p.inverted);
    w->ColorPanelRelais->setColor(colourFrom(p.colour));
}

void applyPiezo(const PiezoPatch& p)
{
    TMainForm* w = MainForm;
    w->cbPiezoAktiv->setChecked(p.active);
    w->FloatSpinEdit_piezo_min->setValue(p.from);
    w->FloatSpinEdit_piezo_max->setValue(p.to);
    w->edit_piezo_verz_ein->setText(QString::fromStdString(p.onDelay));
    w->edit_piezo_verz_aus->setText(QString::fromStdString(p.offDelay));
    w->cb_piezo_alarm->setChecked(p.latching);
    w->ColorPanelPiezo->setColor(colourFrom(p.colour));
}

struct OptoControls {
    QComboBox *source, *function;
    QDoubleSpinBox *min, *max;
    QLineEdit *on, *off;
    QCheckBox* invert;
    QRadioButton* f1k;
    TPanel* colour;
};

void applyOpto(const OptoPatch& p, const OptoControls& c)
{
    pick(c.source, p.source);
    pick(c.function, p.function);
    MainForm->ApplyOptoLimits();
    c.min->setValue(p.from);
    c.max->setValue(p.to);
    c.on->setText(QString::fromStdString(p.onDelay));
    c.off->setText(QString::fromStdString(p.offDelay));
    c.invert->setChecked(p.inverted);
    SetRadioChecked(c.f1k, p.check1kHz);
    c.colour->setColor(colourFrom(p.colour));
}

void applyAnalog(const AnalogPatch& p, QComboBox* current, QComboBox* source, TPanel* colour)
{
    pick(current, p.current);
    pick(source, p.source);
    colour->setColor(colourFrom(p.colour));
}

void applySection(FileSection s, const LoadPatch& p)
{
    TMainForm* w = MainForm;
    switch (s) {
    case FileSection::Temp: radios(w->RB_ST_PTC, w->RB_ST_NTC, p.temp->sensor); break;
    case FileSection::Led: applyLed(*p.led); break;
    case FileSection::Relay: applyRelay(*p.relay); break;
    case FileSection::Piezo: applyPiezo(*p.piezo); break;
    case FileSection::Opto1:
        applyOpto(*p.opto1, {w->CB_opto_quelle_1, w->CB_opto1_funktion, w->FloatSpinEdit_opto_min_1,
                             w->FloatSpinEdit_opto_max_1, w->edit_opto_verz_ein1, w->edit_opto_verz_aus1,
                             w->CB_Opto1_Invert, w->RB_Opto1_1k, w->ColorPanelOpto1});
        break;
    case FileSection::Opto2:
        applyOpto(*p.opto2, {w->CB_opto_quelle_2, w->CB_opto2_funktion, w->FloatSpinEdit_opto_min_2,
                             w->FloatSpinEdit_opto_max_2, w->edit_opto_verz_ein2, w->edit_opto_verz_aus2,
                             w->CB_Opto2_Invert, w->RB_Opto2_1k, w->ColorPanelOpto2});
        break;
    case FileSection::Analog1: applyAnalog(*p.analog1, w->CB_Analog1Out, w->CB_analog1_quelle, w->ColorPanelAnalog1); break;
    case FileSection::Analog2: applyAnalog(*p.analog2, w->CB_Analog2Out, w->CB_analog2_quelle, w->ColorPanelAnalog2); break;
    }
}
} // namespace

QString ForeignConfigFileReason(const QString& fileName)
{
    if (QString why = tooLargeOnDisk(fileName); !why.isEmpty())
        return why;
    return fromUtf8(foreignFileReason(view(readAll(fileName))));
}

bool SaveConfigFile(const DeviceTypeInfo& type, const QString& fileName)
{
    if (const QString why = tooLargeOnDisk(fileName); !why.isEmpty()) {
        ShowMessage(QStringLiteral("„%1“ wird nicht überschrieben: %2").arg(fileName, why));
        return false;
    }
    const QByteArray existing = readAll(fileName);
    const SaveResult result = saveConfigFile(type, contentFromWindow(type), view(existing), GetFileVersion().toStdString());
    if (!result.foreignFile.empty()) {
        ShowMessage(QStringLiteral("„%1“ wird nicht überschrieben: %2").arg(fileName, fromUtf8(result.foreignFile)));
        return false;
    }
    if (!result.valueError.empty()) {
        ShowMessage(QStringLiteral("„%1“ wurde nicht gespeichert: %2").arg(fileName, fromUtf8(result.valueError)));
        return false;
    }
    if (result.error) {
        ShowMessage(QStringLiteral("„%1“ ist keine gültige ganze Zahl (%2, %3). Die Datei wurde nicht gespeichert.")
                        .arg(QString::fromStdString(result.error->text),
                             QString::fromUtf8(result.error->section.data(), static_cast<qsizetype>(result.error->section.size())),
                             QString::fromUtf8(result.error->key.data(), static_cast<qsizetype>(result.error->key.size()))));
        return false;
    }
    /* Written beside the old file and swapped in only when complete, so a failed save loses nothing. */
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(result.bytes.data(), static_cast<qint64>(result.bytes.size())) != static_cast<qint64>(result.bytes.size())
        || !file.commit()) {
        ShowMessage(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                        .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    return true;
}

void LoadConfigFile(const DeviceTypeInfo& type, const QString& fileName)
{
    /* A file far larger than any configuration file is not read at all: reading it would block the window. */
    if (const QString why = tooLargeOnDisk(fileName); !why.isEmpty()) {
        ShowMessage(QStringLiteral("„%1“ wird nicht geladen: %2").arg(fileName, why));
        return;
    }
    const QByteArray bytes = readAll(fileName);
    const LoadResult result = loadConfigFile(type, view(bytes), GetFileVersion().toStdString());
    if (!result.refusal.empty()) {
        ShowMessage(QStringLiteral("„%1“ wird nicht geladen: %2").arg(fileName, fromUtf8(result.refusal)));
        return;
    }
    if (result.verdict == HeaderVerdict::Rejected || !result.patch) {
        ShowMessage(QString::fromStdString(rejectionMessage(rs(Rs::devicefalsch).toStdString(), result.header)));
        return;
    }
    if (result.verdict == HeaderVerdict::VersionMismatch)
        ShowMessage(QString::fromStdString(versionWarningMessage(
            rs(Rs::versionswarnung1).toStdString(), rs(Rs::versionswarnung2).toStdString(),
            rs(Rs::versionswarnung3).toStdString(), rs(Rs::versionswarnung4).toStdString(), result.header,
            GetFileVersion().toStdString())));
    const TMainForm::ChartBatch batch(MainForm);
    applyDevice(type, result.patch->device);
    for (FileSection s : loadedSections(type))
        applySection(s, *result.patch);
    MainForm->StatusBar1->setPanelText(0, QString());
    MainForm->ShowDeviceTabs();
    /* Sources and colours set from the file trigger nothing by themselves: the batch redraws at its end. */
    MainForm->DrawSwitchingCharts();
    MainForm->UpdateAnalogScaleLabels();
}
