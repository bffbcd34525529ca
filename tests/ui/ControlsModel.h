#pragma once
// What the configuration window's controls show, read back into a model of their own: the tests
// compare it with what the window's model holds, sends and saves, so that they see the controls.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "config/ConfigModel.h"
#include "ui/TMainForm.h"

namespace {

config::ConfigModel modelFromControls()
{
    config::ConfigModel m;
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id) {
        QWidget* c = MainForm->ItemControl(id);
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(c)) {
            m.set(id, spin->value());
        } else if (auto* box = qobject_cast<QComboBox*>(c)) {
            if (box->currentIndex() < 0)
                m.clearSelection(id);
            else
                m.set(id, box->currentIndex());
        } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            m.setText(id, edit->text().toStdString());
        }
    }
    /* Radio buttons last, the checked ones after the others: checking one unchecks its group. */
    for (bool checked : {false, true})
        for (config::ItemId id = 0; id < config::kModelItemCount; ++id)
            if (auto* button = qobject_cast<QAbstractButton*>(MainForm->ItemControl(id)))
                if (button->isChecked() == checked)
                    m.set(id, checked ? 1 : 0);
    return m;
}

} // namespace
