#include "ui/ModelBinding.h"
#include "base/NumberFormat.h"
#include "i18n/WindowTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <string>

#include "base/Texts.h"
#include "base/Controls.h"
#include "base/Strings.h"
#include "ui/TMainForm.h"

using config::ItemId;

namespace {

void show(QWidget* w, bool visible)
{
    if (w->isHidden() == visible)
        w->setVisible(visible);
}

QColor markColour(config::CellMark mark)
{
    switch (mark) {
    case config::CellMark::Red: return QColor(255, 0, 0);
    case config::CellMark::Blue: return QColor(0, 0, 255);
    case config::CellMark::None: break;
    }
    return {};
}

void setText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

/* The upper end of a switching range that belongs to a lower end: "…_min…" → "…_max…"; empty for others. */
std::string reversedPartner(std::string_view from)
{
    const auto at = from.find("_min");
    if (at == std::string_view::npos)
        return {};
    std::string to(from);
    to.replace(at, 4, "_max");
    return to;
}

constexpr char kReversedMark[] = "reversedRange";
const QColor kReversedTint(255, 214, 214);
} // namespace

ModelBinding::ModelBinding(TMainForm* window, config::ConfigModel& model)
    : QObject(window), m_window(window), m_model(model)
{
}

void ModelBinding::attach(QWidget* root)
{
    for (ItemId id = 0; id < config::kModelItemCount; ++id)
        if (auto* c = root->findChild<QWidget*>(toQString(config::itemName(id))))
            bind(id, c);
    push();
}

QWidget* ModelBinding::control(ItemId id) const { return id < m_controls.size() ? m_controls[id].data() : nullptr; }

void ModelBinding::bind(ItemId id, QWidget* control)
{
    m_controls[id] = control;
    /* The program's own changes of a control are taken over silently; a user's change runs what the
       window's handlers run. */
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, id, spin](double v) {
            if (m_pushing)
                return;
            m_model.set(id, v);
            userChanged(id, spin, false, true);
        });
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, id](int index) {
            if (m_pushing)
                return;
            if (index < 0)
                m_model.clearSelection(id);
            else
                m_model.set(id, index);
        });
        connect(box, &QComboBox::activated, this, [this, id, box](int index) {
            if (m_pushing)
                return;
            m_model.edit(id, index);
            userChanged(id, box, true);
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        connect(check, &QCheckBox::toggled, this, [this, id, check](bool checked) {
            if (m_pushing)
                return;
            m_model.set(id, checked ? 1 : 0);
            userChanged(id, check);
        });
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        connect(radio, &QRadioButton::toggled, this, [this, id](bool checked) {
            if (!m_pushing)
                m_model.set(id, checked ? 1 : 0);
        });
        connect(radio, &QRadioButton::clicked, this, [this, id, radio] {
            if (m_pushing)
                return;
            m_model.edit(id, radio->isChecked() ? 1 : 0);
            userChanged(id, radio, true);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        /* The text as typed: checked when it is sent or saved, never rewritten while typing. */
        connect(edit, &QLineEdit::textChanged, this, [this, id](const QString& text) {
            if (m_pushing)
                return;
            m_model.setText(id, text.toStdString());
            emit edited(id, true);
        });
    }
}

void ModelBinding::userChanged(ItemId id, QWidget* source, bool picked, bool typed)
{
    emit edited(id, typed);
    m_editing = source;
    push(false, picked);
    m_editing = nullptr;
}

/* The unit a number field's allowed range is told in: a switching point's follows range and source. */
QString ModelBinding::unitText(ItemId id) const
{
    if (!m_model.unit(id).empty())
        return toQString(m_model.unit(id));
    if (id >= config::kItems.size())
        return {};
    switch (config::kItems[id].unit) {
    case config::ItemUnit::Percent: return QStringLiteral("%");
    case config::ItemUnit::Ohm: return QStringLiteral("Ohm");
    case config::ItemUnit::Seconds: return QStringLiteral("s");
    case config::ItemUnit::None:
    case config::ItemUnit::Range:
    case config::ItemUnit::RangeOrDegrees: break;
    }
    return {};
}

void ModelBinding::pushItem(ItemId id)
{
    QWidget* c = m_controls[id];
    if (!c || c == m_editing)
        return;
    const double v = m_model.value(id);
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(c)) {
        const QSignalBlocker block(spin);
        const config::ItemLimits limits = m_model.limits(id);
        if (spin->minimum() != limits.minimum || spin->maximum() != limits.maximum)
            spin->setRange(limits.minimum, limits.maximum);
        if (spin->value() != v)
            spin->setValue(v);
        const QString hint = rangeHint(limits.minimum, limits.maximum, spin->decimals(), unitText(id));
        if (spin->toolTip() != hint) {
            spin->setProperty(i18n::kProgramToolTip, true);
            spin->setToolTip(hint);
        }
    } else if (auto* box = qobject_cast<QComboBox*>(c)) {
        if (box->currentIndex() != static_cast<int>(v)) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(v < 0 || v >= box->count() ? -1 : static_cast<int>(v));
        }
    } else if (auto* radio = qobject_cast<QRadioButton*>(c)) {
        if (radio->isChecked() != (v != 0))
            SetRadioChecked(radio, v != 0);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        if (button->isChecked() != (v != 0)) {
            const QSignalBlocker block(button);
            button->setChecked(v != 0);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        const QString text = QString::fromStdString(m_model.text(id));
        if (edit->text() != text) {
            const QSignalBlocker block(edit);
            edit->setText(text);
        }
    }
}

void ModelBinding::push(bool withPage, bool fitAxis)
{
    m_pushing = true;
    for (ItemId id = 0; id < config::kModelItemCount; ++id)
        pushItem(id);
    pushDerived();
    TMainForm* w = m_window;
    QWidget* const sheets[] = {w->TabSheetConfig, w->TabSheetConfig1S, w->TabSheetTemperatur, w->TabSheetLED1,
                               w->TabSheetRelais1, w->TabSheetOpto1,   w->TabSheetOpto2,      w->TabSheetPiezo,
                               w->TabSheetAnalog1, w->TabSheetAnalog2};
    for (std::size_t i = 0; i < std::size(sheets); ++i) {
        const int index = w->ColorPanelOC1->indexOf(sheets[i]);
        const bool visible = m_model.sheetVisible(1U << i);
        if (w->ColorPanelOC1->isTabVisible(index) != visible)
            w->ColorPanelOC1->setTabVisible(index, visible);
    }
    if (withPage)
        w->ColorPanelOC1->setCurrentIndex(m_model.activePage());
    m_pushing = false;
    /* The conductivity axis follows the range: fitted when a range is applied or its end moved. */
    const int fullScale = m_model.range().fullScale;
    if (fitAxis || fullScale != m_fittedFullScale) {
        w->fitConductivityAxis();
        m_fittedFullScale = fullScale;
    }
    w->DrawSwitchingCharts();
    w->DrawLiveMarkers();
    emit pushed();
}

void ModelBinding::pushDerived()
{
    TMainForm* w = m_window;
    /* The unit beside each switching point. */
    const std::pair<ItemId, QLabel*> units[] = {
        {config::ids::kRedFrom, w->eLabel1},      {config::ids::kRedTo, w->eLabel3},
        {config::ids::kGreenFrom, w->eLabel2},     {config::ids::kGreenTo, w->eLabel4},
        {config::ids::kPiezoFrom, w->eLabel5},  {config::ids::kPiezoTo, w->eLabel6},
        {config::ids::kRelayFrom, w->eLabel7}, {config::ids::kRelayTo, w->eLabel8},
        {config::ids::kOpto1.from, w->eLabel9}, {config::ids::kOpto1.to, w->eLabel10},
        {config::ids::kOpto2.from, w->eLabel11}, {config::ids::kOpto2.to, w->eLabel12}};
    for (const auto& [id, label] : units)
        setText(label, toQString(m_model.unit(id)));

    const std::pair<config::CellConstant, QRadioButton*> cells[] = {{config::CellConstant::K1, w->RB_ZK_1},
                                                                    {config::CellConstant::K01, w->RB_ZK_01},
                                                                    {config::CellConstant::K001, w->RB_ZK_001}};
    for (const auto& [cell, button] : cells) {
        const config::CellButton b = m_model.cellButton(cell);
        if (button->isEnabled() != b.enabled)
            button->setEnabled(b.enabled);
        const QColor caption = markColour(b.mark);
        if (CaptionColor(button) != (caption.isValid() ? caption : QApplication::palette(button).color(QPalette::WindowText)))
            SetCaptionColor(button, caption);
    }

    const QString range = toQString(m_model.rangeText());
    const config::RelayView& relay = m_model.relayView();
    if (relay.scale != config::ScaleText::Design)
        setText(w->LabelRelaisScale, relay.scale == config::ScaleText::Temperature
                                         ? rs(Rs::prfcc100)
                                         : rs(Rs::prf1) + range + rs(Rs::prf2_100));
    show(w->LabelRelaisScale, relay.scaleVisible);
    show(w->GroupBoxFrequenz, relay.frequencyGroupVisible);
    for (QWidget* c : {static_cast<QWidget*>(w->Label10), control(config::ids::kRelayFrom),
                       static_cast<QWidget*>(w->eLabel7), static_cast<QWidget*>(w->Label11),
                       control(config::ids::kRelayTo), static_cast<QWidget*>(w->eLabel8),
                       static_cast<QWidget*>(w->Label14), control(config::ids::kRelayOn),
                       static_cast<QWidget*>(w->Label15), control(config::ids::kRelayOff),
                       static_cast<QWidget*>(w->Label24), static_cast<QWidget*>(w->Label25)})
        show(c, relay.switchingControlsVisible);
    /* The invert box belongs to switching points; with pulses it goes. */
    if (!relay.switchingControlsVisible)
        show(control(config::ids::kRelayInvert), false);

    const auto scale = [this, &range](int output) {
        return m_model.analogScale(output) == config::ScaleText::Temperature ? rs(Rs::prftc) : rs(Rs::prf1) + range;
    };
    setText(w->LabelAnalogScale, scale(1));
    setText(w->LabelAnalogScale2, scale(2));

    const config::PanelColours& c = m_model.colours();
    const std::pair<TPanel*, config::ColourValue> panels[] = {
        {w->ColorPanelLED1, c.led1},   {w->ColorPanelLED2, c.led2},   {w->ColorPanelRelais, c.relay},
        {w->ColorPanelOpto1, c.opto1}, {w->ColorPanelOpto2, c.opto2}, {w->ColorPanelPiezo, c.piezo},
        {w->ColorPanelAnalog1, c.analog1}, {w->ColorPanelAnalog2, c.analog2}};
    for (const auto& [panel, colour] : panels)
        if (QColorToColour(panel->Color()) != colour)
            panel->setColor(ColourToQColor(colour));
    markReversedPairs();
}

/* A "von" above its "bis" is allowed and sent as it stands, but rarely meant: both fields are tinted. */
void ModelBinding::markReversedPairs()
{
    for (ItemId from = 0; from < config::kItems.size(); ++from) {
        const auto to = config::findItem(reversedPartner(config::kItems[from].control));
        auto* fromEdit = qobject_cast<QDoubleSpinBox*>(m_controls[from]);
        if (!to || !fromEdit)
            continue;
        auto* toEdit = qobject_cast<QDoubleSpinBox*>(m_controls[*to]);
        if (!toEdit)
            continue;
        const bool reversed = m_model.value(from) > m_model.value(*to);
        for (QDoubleSpinBox* e : {fromEdit, toEdit})
            if (e->property(kReversedMark).toBool() != reversed) {
                e->setProperty(kReversedMark, reversed);
                QPalette p = QApplication::palette(e);
                if (reversed)
                    p.setColor(QPalette::Base, kReversedTint);
                e->setPalette(p);
            }
    }
}
