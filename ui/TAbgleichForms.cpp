#include "ui/TAbgleichForms.h"

#include <QVBoxLayout>

#include "config/Items.h"
#include "ui/Controls.h"
#include "ui/Translation.h"

namespace {
QDoubleSpinBox* valueField(QWidget* owner, const config::ConfigItem& item)
{
    auto* field = new TFloatSpinEdit(owner);
    field->setObjectName(QString::fromUtf8(item.control.data(), static_cast<qsizetype>(item.control.size())));
    field->setDecimals(item.decimals);
    field->setRange(item.minimum, item.maximum);
    field->setValue(item.defaultValue);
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
    FSE_ZK = valueField(this, config::item("FSE_ZK"));
    RegisterWindowTexts(this);
}

TAbgleichTempForm::TAbgleichTempForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Kabelkompensation"));
    FSE_TKOMP = valueField(this, config::item("FSE_TKOMP"));
    RegisterWindowTexts(this);
}
