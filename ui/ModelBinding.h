#pragma once
/// The configuration window's controls bound to its configuration model, through the item table.
///
/// Every item's control is found by its object name (the item table's control name, and those of
/// the buttons without a row); nothing here is written per item. So are the controls that show what
/// the model derives from the items (unit labels, scale labels, sheets, colour panels), by the names
/// of their table in ModelBinding.cpp. The model is the truth:
///  - push() puts the model into the controls (values, checks, list selections, delay texts, spin
///    limits) with their signals blocked, then what the window derives from it: unit labels,
///    cell-constant buttons, the relay sheet's controls, the analog scale labels, the shown sheets,
///    the colour panels, and the charts, redrawn once;
///  - a user's change reaches the model: lists and radio buttons the user picks run the model's
///    rules (ConfigModel::edit), every other change is set as it is; then the rest is pushed. A
///    spin edit or a delay edit being typed in is never written into.
/// Changes made to a control directly (setValue, setChecked, setCurrentIndex, setText with signals)
/// are taken over into the model without running rules.
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <string_view>

#include "config/ConfigModel.h"

class QWidget;

/// What the window redraws after a push: fitAxis fits the conductivity axis to the range, redraw draws
/// the switching charts and the live markers. Unset: nothing.
struct BindingRedraw {
    std::function<void()> fitAxis;
    std::function<void()> redraw;
};

class ModelBinding : public QObject {
    Q_OBJECT
public:
    ModelBinding(QObject* parent, config::ConfigModel& model, BindingRedraw redraw);

    /// Binds the item controls and the derived controls among the children of root (the configuration
    /// window, the fine-tuning windows) and puts the model's values into them.
    void attach(QWidget* root);
    /// The control bound to an item, or nullptr.
    QWidget* control(config::ItemId id) const;
    /// The model the controls are bound to.
    config::ConfigModel& model() const { return m_model; }

    /// Model to controls. withPage also selects the model's page (the type's sheets were just shown);
    /// fitAxis fits the conductivity axis to the range even when its end did not move (a range was
    /// applied).
    void push(bool withPage = false, bool fitAxis = false);

signals:
    /// The model was put into the controls (once per routine or user's change).
    void pushed();
    /// A user's change of an item reached the model (rules run), before the rest is pushed. typed: a
    /// value or text being typed or stepped (spin edits, delay edits), as opposed to a pick or a check.
    void edited(config::ItemId id, bool typed);

private:
    void bind(config::ItemId id, QWidget* control);
    QString unitText(config::ItemId id) const;
    void markReversedPairs();
    void pushItem(config::ItemId id);
    void pushDerived();
    void pushSheets(bool withPage);
    void pushRelay(const QString& range);
    void pushColours();
    /// A derived control by its object name, or nullptr while none is bound.
    template <typename T> T* named(std::string_view name) const;
    /// After a user's change reached the model: the rest pushed, the charts redrawn. A picked list
    /// entry or button may have applied the range.
    void userChanged(config::ItemId id, QWidget* source, bool picked = false, bool typed = false);

    config::ConfigModel& m_model;
    BindingRedraw m_redraw;
    std::map<std::string_view, QPointer<QWidget>> m_named;
    std::array<QPointer<QWidget>, config::kModelItemCount> m_controls{};
    bool m_pushing = false;
    QWidget* m_editing = nullptr;   ///< the control whose change is being taken over
    int m_fittedFullScale = 0;      ///< the full scale the conductivity axis was last fitted to
};
