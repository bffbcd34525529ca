#include "ui/TAbgleichForms.h"

#include <QVBoxLayout>

namespace {
QDoubleSpinBox* valueField(QWidget* owner, double limit)
{
    auto* field = new QDoubleSpinBox(owner);
    field->setDecimals(1);
    field->setRange(-limit, limit);
    field->setSingleStep(0.1);
    auto* l = new QVBoxLayout(owner);
    l->addWidget(field);
    l->addStretch(1);
    return field;
}
} // namespace

TAbgleichZKForm::TAbgleichZKForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("ZK Abgleich"));
    FSE_ZK = valueField(this, 20.0);
}

TAbgleichTempForm::TAbgleichTempForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Kabelkompensation"));
    FSE_TKOMP = valueField(this, 100.0);
}
