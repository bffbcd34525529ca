// The point, reason and settings dialogs of the measuring-point archive.
#include "ui/ArchiveDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/Messages.h"

namespace {
/* The buttons and the line that says why a text was refused, below the fields. */
QLabel* addButtons(QDialog& dialog, QVBoxLayout* layout)
{
    // The label is parented to the dialog, which deletes it. It starts hidden, so the form shows
    // no gap until a text is refused, and it sits above the button box because it is added first.
    auto* problem = new QLabel(&dialog);
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: rgb(160, 0, 0)"));
    problem->hide();
    layout->addWidget(problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // QDialog::accept is virtual, so OK reaches each subclass's accept() override and its checks
    // rather than closing the dialog directly.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Returned so each dialog keeps it in m_problem for refuse().
    return problem;
}

void refuse(QLabel* problem, const QString& why)
{
    // Each refusal replaces the previous reason. Nothing in these dialogs hides the label again,
    // so it stays visible while the user edits.
    problem->setText(why);
    problem->show();
}
} // namespace

PointDialog::PointDialog(const MeasuringPoint& current, std::vector<store::PointSummary> known, QWidget* parent)
    : QDialog(parent), m_known(std::move(known))
{
    setWindowTitle(ms(Ms::pointtag));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_tag = new QComboBox(this);
    m_tag->setEditable(true);
    // A tag typed into the box is not added to its list, so the list holds only the archive's
    // points.
    m_tag->setInsertPolicy(QComboBox::NoInsert);
    // Points without a tag get no list entry.
    for (const auto& p : m_known)
        if (!p.tag.empty())
            m_tag->addItem(QString::fromStdString(p.tag));
    // Being editable, the box shows the current tag even when no known point carries it.
    m_tag->setCurrentText(current.tag);
    m_plant = new QLineEdit(current.plant, this);
    m_location = new QLineEdit(current.location, this);
    form->addRow(ms(Ms::pointtag), m_tag);
    form->addRow(ms(Ms::pointplant), m_plant);
    form->addRow(ms(Ms::pointlocation), m_location);
    layout->addLayout(form);
    m_problem = addButtons(*this, layout);
    /* A point picked from the list brings its plant and location. */
    connect(m_tag, &QComboBox::textActivated, this, &PointDialog::takeKnown);
    m_tag->setFocus();
}

void PointDialog::takeKnown(const QString& tag)
{
    // The loop does not stop at a match, so when several known points share the tag, the last
    // one's plant and location remain. A tag with no match leaves both fields as they are.
    for (const auto& p : m_known)
        if (QString::fromStdString(p.tag) == tag) {
            m_plant->setText(QString::fromStdString(p.plant));
            m_location->setText(QString::fromStdString(p.location));
        }
}

MeasuringPoint PointDialog::point() const
{
    // Trimmed, so surrounding spaces are neither checked nor returned.
    return {m_tag->currentText().trimmed(), m_plant->text().trimmed(), m_location->text().trimmed()};
}

void PointDialog::accept()
{
    const MeasuringPoint p = point();
    // All three problem texts are built before the loop runs. The first non-empty one, in the
    // order tag, plant, location, is shown and the dialog stays open.
    for (const QString& why : {tagProblemText(p.tag), placeProblemText(p.plant), placeProblemText(p.location)})
        if (!why.isEmpty()) {
            refuse(m_problem, why);
            return;
        }
    QDialog::accept();
}

ReasonDialog::ReasonDialog(const QStringList& lastReasons, bool required, QWidget* parent)
    : QDialog(parent), m_required(required)
{
    setWindowTitle(ms(Ms::reasontitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ms(Ms::reasontitle), this));
    m_reason = new QComboBox(this);
    m_reason->setEditable(true);
    m_reason->setInsertPolicy(QComboBox::NoInsert);
    m_reason->addItems(lastReasons);
    // Cleared after filling, because an editable box would otherwise show the first of the last
    // reasons as if it had been typed.
    m_reason->setCurrentText(QString());
    m_reason->setMinimumWidth(360);
    layout->addWidget(m_reason);
    m_problem = addButtons(*this, layout);
    m_reason->setFocus();
}

QString ReasonDialog::reason() const { return m_reason->currentText().trimmed(); }

void ReasonDialog::accept()
{
    // An empty reason is refused only when one is required; otherwise it goes on to the same text
    // check as any other reason.
    if (m_required && reason().isEmpty()) {
        refuse(m_problem, ms(Ms::reasonneeded));
        return;
    }
    if (const QString why = placeProblemText(reason()); !why.isEmpty()) {
        refuse(m_problem, why);
        return;
    }
    QDialog::accept();
}

ArchiveSettingsDialog::ArchiveSettingsDialog(const QString& displayName, bool reasonRequired, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ms(Ms::settingstitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(displayName, this);
    form->addRow(ms(Ms::displayname), m_name);
    layout->addLayout(form);
    m_required = new QCheckBox(ms(Ms::reasonrequired), this);
    m_required->setChecked(reasonRequired);
    layout->addWidget(m_required);
    m_problem = addButtons(*this, layout);
}

QString ArchiveSettingsDialog::displayName() const { return m_name->text().trimmed(); }
bool ArchiveSettingsDialog::reasonRequired() const { return m_required->isChecked(); }

void ArchiveSettingsDialog::accept()
{
    // Only the name is checked; the checkbox has no rule and is taken as it stands.
    if (const QString why = placeProblemText(displayName()); !why.isEmpty()) {
        refuse(m_problem, why);
        return;
    }
    QDialog::accept();
}
