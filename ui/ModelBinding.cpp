/*
 * Keeps a configuration window's controls and a config::ConfigModel in step. attach finds each
 * item's control by its item name and each derived control by the names in the tables below,
 * connects handlers to the item controls, then pushes the model in. push writes every bound item
 * control with its signals blocked, then the derived labels, buttons, relay controls, colour
 * panels, reversed-range tint and visible sheets, and finally asks the window to fit its axis and
 * redraw. A user's change reaches the model through the handlers bind connects, is announced by
 * edited, and userChanged pushes the rest while skipping the source control. m_pushing is the
 * guard that keeps handlers from writing pushed values back.
 */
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
#include <QTabWidget>
#include <string>

#include "base/Texts.h"
#include "base/Controls.h"
#include "base/Strings.h"

using config::ItemId;

namespace {

// Acts only when the state differs: isHidden() equal to visible means the widget currently shows
// the opposite of what is wanted. A null widget, such as a name that was never found, is ignored.
void show(QWidget* w, bool visible)
{
    if (w && w->isHidden() == visible)
        w->setVisible(visible);
}

// Mark None yields an invalid QColor, which pushDerived compares against the palette's text
// colour.
QColor markColour(config::CellMark mark)
{
    switch (mark) {
    case config::CellMark::Red: return QColor(255, 0, 0);
    case config::CellMark::Blue: return QColor(0, 0, 255);
    case config::CellMark::None: break;
    }
    return {};
}

// Writes only on change and accepts a null label, so pushes can pass names that were never bound.
void setText(QLabel* label, const QString& text)
{
    if (label && label->text() != text)
        label->setText(text);
}

/* The upper end of a switching range that belongs to a lower end: "…_min…" → "…_max…"; empty for others. */
std::string reversedPartner(std::string_view from)
{
    // Only the first "_min" is replaced: "x_min_y" becomes "x_max_y". A name without it gives an
    // empty string.
    const auto at = from.find("_min");
    if (at == std::string_view::npos)
        return {};
    std::string to(from);
    to.replace(at, 4, "_max");
    return to;
}

// Dynamic property on a spin box recording whether it currently carries the tint, so its palette
// is reset only when that state flips.
constexpr char kReversedMark[] = "reversedRange";
const QColor kReversedTint(255, 214, 214);

/* The controls that show what the model derives from the items, by object name. */
/* The unit beside each switching point. */
constexpr std::pair<ItemId, std::string_view> kUnitLabels[] = {
    {config::ids::kRedFrom, "eLabel1"},      {config::ids::kRedTo, "eLabel3"},
    {config::ids::kGreenFrom, "eLabel2"},    {config::ids::kGreenTo, "eLabel4"},
    {config::ids::kPiezoFrom, "eLabel5"},    {config::ids::kPiezoTo, "eLabel6"},
    {config::ids::kRelayFrom, "eLabel7"},    {config::ids::kRelayTo, "eLabel8"},
    {config::ids::kOpto1.from, "eLabel9"},   {config::ids::kOpto1.to, "eLabel10"},
    {config::ids::kOpto2.from, "eLabel11"},  {config::ids::kOpto2.to, "eLabel12"}};
/* The cell-constant buttons, whose enabled state and caption colour the range decides. */
constexpr std::pair<config::CellConstant, ItemId> kCellButtons[] = {{config::CellConstant::K1, config::ids::kZk1},
                                                                    {config::CellConstant::K01, config::ids::kZk01},
                                                                    {config::CellConstant::K001, config::ids::kZk001}};
/* The configuration sheets, in the order of their sheet:: bits, and the tabs they are pages of. */
constexpr std::string_view kSheetTabs = "ColorPanelOC1";
// Index i here is passed as bit 1U << i to sheetVisible in pushSheets, so this order must match
// the model's sheet bits; for example "TabSheetTemperatur" is index 2 and asks for bit 4.
constexpr std::string_view kSheets[] = {"TabSheetConfig",  "TabSheetConfig1S", "TabSheetTemperatur", "TabSheetLED1",
                                        "TabSheetRelais1", "TabSheetOpto1",    "TabSheetOpto2",      "TabSheetPiezo",
                                        "TabSheetAnalog1", "TabSheetAnalog2"};
/* The relay sheet: its scale text, its frequency test, and the labels of its switching controls. */
constexpr std::string_view kRelayScale = "LabelRelaisScale";
constexpr std::string_view kRelayFrequencyGroup = "GroupBoxFrequenz";
// Shown and hidden together with the controls of kRelaySwitchingItems whenever the relay view
// switches its switching controls.
constexpr std::string_view kRelaySwitchingLabels[] = {"Label10", "eLabel7", "Label11", "eLabel8",
                                                      "Label14", "Label15", "Label24", "Label25"};
constexpr ItemId kRelaySwitchingItems[] = {config::ids::kRelayFrom, config::ids::kRelayTo, config::ids::kRelayOn,
                                           config::ids::kRelayOff};
/* The analog outputs' scale texts, output 1 and 2. */
constexpr std::string_view kAnalogScales[] = {"LabelAnalogScale", "LabelAnalogScale2"};
/* The colour panels. */
constexpr std::pair<std::string_view, config::ColourValue config::PanelColours::*> kPanels[] = {
    {"ColorPanelLED1", &config::PanelColours::led1},   {"ColorPanelLED2", &config::PanelColours::led2},
    {"ColorPanelRelais", &config::PanelColours::relay}, {"ColorPanelOpto1", &config::PanelColours::opto1},
    {"ColorPanelOpto2", &config::PanelColours::opto2}, {"ColorPanelPiezo", &config::PanelColours::piezo},
    {"ColorPanelAnalog1", &config::PanelColours::analog1}, {"ColorPanelAnalog2", &config::PanelColours::analog2}};

// attach fills m_named only through this walk, so a name added to a table but not visited here is
// never bound, and named() gives nullptr for it.
template <typename F> void forEachDerivedName(F f)
{
    for (const auto& [id, name] : kUnitLabels)
        f(name);
    f(kSheetTabs);
    for (std::string_view name : kSheets)
        f(name);
    f(kRelayScale);
    f(kRelayFrequencyGroup);
    for (std::string_view name : kRelaySwitchingLabels)
        f(name);
    for (std::string_view name : kAnalogScales)
        f(name);
    for (const auto& [name, colour] : kPanels)
        f(name);
}
} // namespace

// The model is held by reference and must outlive the binding; the redraw callbacks may be left
// empty.
ModelBinding::ModelBinding(QObject* parent, config::ConfigModel& model, BindingRedraw redraw)
    : QObject(parent), m_model(model), m_redraw(std::move(redraw))
{
}

// A name not found, a control destroyed since (the QPointer has gone null) or a control not of
// type T all give nullptr.
template <typename T> T* ModelBinding::named(std::string_view name) const
{
    const auto at = m_named.find(name);
    return at == m_named.end() ? nullptr : qobject_cast<T*>(at->second.data());
}

void ModelBinding::attach(QWidget* root)
{
    // Each item is looked up among all descendants of root by its item name; items without a
    // matching child keep a null entry in m_controls.
    for (ItemId id = 0; id < config::kModelItemCount; ++id)
        if (auto* c = root->findChild<QWidget*>(toQString(config::itemName(id))))
            bind(id, c);
    // The map keys are the tables' string_views, whose text lives in static storage, so they stay
    // valid.
    forEachDerivedName([this, root](std::string_view name) {
        if (auto* c = root->findChild<QWidget*>(toQString(name)))
            m_named[name] = c;
    });
    // First push with default arguments; since m_fittedFullScale starts at 0, the axis is fitted
    // unless the range's full scale is 0.
    push();
}

// Ids at or beyond the item count give nullptr.
QWidget* ModelBinding::control(ItemId id) const { return id < m_controls.size() ? m_controls[id].data() : nullptr; }

void ModelBinding::bind(ItemId id, QWidget* control)
{
    // A QPointer, so a control destroyed later turns null and every push skips it.
    m_controls[id] = control;
    /* The program's own changes of a control are taken over silently; a user's change runs what the
       window's handlers run. */
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        // Every value change, typed or stepped, is set into the model as it stands and reported as
        // typed.
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, id, spin](double v) {
            if (m_pushing)
                return;
            m_model.set(id, v);
            userChanged(id, spin, false, true);
        });
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        // Fires for program and user changes alike, so it only mirrors the index into the model;
        // -1 (no entry) clears the selection.
        connect(box, &QComboBox::currentIndexChanged, this, [this, id](int index) {
            if (m_pushing)
                return;
            if (index < 0)
                m_model.clearSelection(id);
            else
                m_model.set(id, index);
        });
        // Emitted only for a user's pick, after the index is mirrored; edit runs the model's
        // rules, and picked makes the push fit the axis, as the pick may have applied a range.
        connect(box, &QComboBox::activated, this, [this, id, box](int index) {
            if (m_pushing)
                return;
            m_model.edit(id, index);
            userChanged(id, box, true);
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        // A check box's change is set without running rules and is neither picked nor typed.
        connect(check, &QCheckBox::toggled, this, [this, id, check](bool checked) {
            if (m_pushing)
                return;
            m_model.set(id, checked ? 1 : 0);
            userChanged(id, check);
        });
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        // toggled reaches both the radio that turns on and the one its group turns off, so each
        // item gets its 0 or 1.
        connect(radio, &QRadioButton::toggled, this, [this, id](bool checked) {
            if (!m_pushing)
                m_model.set(id, checked ? 1 : 0);
        });
        // clicked comes only from the user; its rules run on the value toggled has already
        // mirrored.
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
            // No userChanged here: nothing else is pushed while the text is typed, only edited(id,
            // true) is emitted.
            m_model.setText(id, text.toStdString());
            emit edited(id, true);
        });
    }
}

// m_editing is set only for the duration of this push, so pushItem leaves the source control alone
// and a field being stepped or picked is not written back into.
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
    // A unit the model gives for this item wins; otherwise the item table's static unit, where the
    // range kinds and None give no text.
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
    // Unbound controls and the control whose change is being taken over are skipped.
    if (!c || c == m_editing)
        return;
    const double v = m_model.value(id);
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(c)) {
        // Blocked so the setters below reach none of bind's handlers, in addition to the m_pushing
        // guard.
        const QSignalBlocker block(spin);
        const config::ItemLimits limits = m_model.limits(id);
        // The range is set before the value because setValue clamps to the current range: old
        // maximum 100, new maximum 200, value 150 survives only in this order.
        if (spin->minimum() != limits.minimum || spin->maximum() != limits.maximum)
            spin->setRange(limits.minimum, limits.maximum);
        if (spin->value() != v)
            spin->setValue(v);
        const QString hint = rangeHint(limits.minimum, limits.maximum, spin->decimals(), unitText(id));
        if (spin->toolTip() != hint) {
            // The tooltip is marked with i18n::kProgramToolTip before it is set, and rewritten
            // only when limits, decimals or unit change its text.
            spin->setProperty(i18n::kProgramToolTip, true);
            spin->setToolTip(hint);
        }
    } else if (auto* box = qobject_cast<QComboBox*>(c)) {
        // The model's double is truncated to an index; a value outside 0..count-1 clears the
        // selection, so 5 on a four-entry list gives -1.
        if (box->currentIndex() != static_cast<int>(v)) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(v < 0 || v >= box->count() ? -1 : static_cast<int>(v));
        }
    } else if (auto* radio = qobject_cast<QRadioButton*>(c)) {
        // Radio buttons go through SetRadioChecked instead of a blocked setChecked; m_pushing
        // keeps their toggled handler from writing back.
        if (radio->isChecked() != (v != 0))
            SetRadioChecked(radio, v != 0);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        if (button->isChecked() != (v != 0)) {
            const QSignalBlocker block(button);
            button->setChecked(v != 0);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        // Line edits show the model's text, not its value.
        const QString text = QString::fromStdString(m_model.text(id));
        if (edit->text() != text) {
            const QSignalBlocker block(edit);
            edit->setText(text);
        }
    }
}

void ModelBinding::push(bool withPage, bool fitAxis)
{
    // m_pushing spans only the control writes; the axis fit, redraw and pushed signal follow once
    // per push.
    m_pushing = true;
    for (ItemId id = 0; id < config::kModelItemCount; ++id)
        pushItem(id);
    pushDerived();
    pushSheets(withPage);
    m_pushing = false;
    /* The conductivity axis follows the range: fitted when a range is applied or its end moved. */
    const int fullScale = m_model.range().fullScale;
    // Fitted 2000 and the range now ends at 20000: fitted again even without fitAxis; a later push
    // still at 20000 skips the fit.
    if (fitAxis || fullScale != m_fittedFullScale) {
        if (m_redraw.fitAxis)
            m_redraw.fitAxis();
        m_fittedFullScale = fullScale;
    }
    if (m_redraw.redraw)
        m_redraw.redraw();
    emit pushed();
}

void ModelBinding::pushSheets(bool withPage)
{
    // Without the tab widget no sheet is shown or hidden and withPage has no effect.
    auto* tabs = named<QTabWidget>(kSheetTabs);
    if (!tabs)
        return;
    for (std::size_t i = 0; i < std::size(kSheets); ++i) {
        // A sheet name that was never bound passes nullptr, for which indexOf gives -1, so that
        // sheet is skipped.
        const int index = tabs->indexOf(named<QWidget>(kSheets[i]));
        const bool visible = m_model.sheetVisible(1U << i);
        if (index >= 0 && tabs->isTabVisible(index) != visible)
            tabs->setTabVisible(index, visible);
    }
    if (withPage)
        tabs->setCurrentIndex(m_model.activePage());
}

void ModelBinding::pushDerived()
{
    // Each switching point's unit label shows the model's unit for it, which may be empty.
    for (const auto& [id, name] : kUnitLabels)
        setText(named<QLabel>(name), toQString(m_model.unit(id)));

    for (const auto& [cell, id] : kCellButtons) {
        auto* button = qobject_cast<QAbstractButton*>(control(id));
        if (!button)
            continue;
        // Enabled state and caption colour both come from the model's rule for that cell constant.
        const config::CellButton b = m_model.cellButton(cell);
        if (button->isEnabled() != b.enabled)
            button->setEnabled(b.enabled);
        const QColor caption = markColour(b.mark);
        // An invalid mark colour stands for the palette's text colour, so a button already in its
        // default colour is not rewritten.
        if (CaptionColor(button) != (caption.isValid() ? caption : QApplication::palette(button).color(QPalette::WindowText)))
            SetCaptionColor(button, caption);
    }

    const QString range = toQString(m_model.rangeText());
    pushRelay(range);
    const auto scale = [this, &range](int output) {
        // A temperature source shows a fixed text; any other source shows the prefix text followed
        // by the model's range text.
        return m_model.analogScale(output) == config::ScaleText::Temperature ? rs(Rs::prftc) : rs(Rs::prf1) + range;
    };
    setText(named<QLabel>(kAnalogScales[0]), scale(1));
    setText(named<QLabel>(kAnalogScales[1]), scale(2));
    // Colours and the reversed tint come last, after every spin box has taken its pushed value.
    pushColours();
    markReversedPairs();
}

void ModelBinding::pushRelay(const QString& range)
{
    const config::RelayView& relay = m_model.relayView();
    auto* scale = named<QLabel>(kRelayScale);
    // With a Design scale the label text is left as it stands; only its visibility follows the
    // view.
    if (relay.scale != config::ScaleText::Design)
        setText(scale, relay.scale == config::ScaleText::Temperature ? rs(Rs::prfcc100)
                                                                     : rs(Rs::prf1) + range + rs(Rs::prf2_100));
    show(scale, relay.scaleVisible);
    show(named<QWidget>(kRelayFrequencyGroup), relay.frequencyGroupVisible);
    for (std::string_view name : kRelaySwitchingLabels)
        show(named<QWidget>(name), relay.switchingControlsVisible);
    for (ItemId id : kRelaySwitchingItems)
        show(control(id), relay.switchingControlsVisible);
    /* The invert box belongs to switching points; with pulses it goes. */
    if (!relay.switchingControlsVisible)
        show(control(config::ids::kRelayInvert), false);
}

void ModelBinding::pushColours()
{
    const config::PanelColours& c = m_model.colours();
    // Compared in the model's colour type, so a panel is repainted only when its colour really
    // differs.
    for (const auto& [name, colour] : kPanels)
        if (auto* panel = named<TPanel>(name); panel && QColorToColour(panel->Color()) != c.*colour)
            panel->setColor(ColourToQColor(c.*colour));
}

/* A "von" above its "bis" is allowed and sent as it stands, but rarely meant: both fields are tinted. */
void ModelBinding::markReversedPairs()
{
    // Every item whose control name contains "_min" is paired with the item named with "_max";
    // both controls must be spin boxes, otherwise the pair is skipped.
    for (ItemId from = 0; from < config::kItems.size(); ++from) {
        const auto to = config::findItem(reversedPartner(config::kItems[from].control));
        auto* fromEdit = qobject_cast<QDoubleSpinBox*>(m_controls[from]);
        if (!to || !fromEdit)
            continue;
        auto* toEdit = qobject_cast<QDoubleSpinBox*>(m_controls[*to]);
        if (!toEdit)
            continue;
        // Von 50 and bis 20 tints both fields; equal values count as not reversed.
        const bool reversed = m_model.value(from) > m_model.value(*to);
        for (QDoubleSpinBox* e : {fromEdit, toEdit})
            if (e->property(kReversedMark).toBool() != reversed) {
                e->setProperty(kReversedMark, reversed);
                // Starts from the application's palette for the box, so clearing the mark drops
                // the tint and goes back to the default look.
                QPalette p = QApplication::palette(e);
                if (reversed)
                    p.setColor(QPalette::Base, kReversedTint);
                e->setPalette(p);
            }
    }
}
