// The start window's share of several attached units: it lists them, lets the user choose one, and keeps
// the program on the chosen unit's port: after a replug only that port is opened again, never another unit.
#include <QFont>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Messages.h"
#include "base/Strings.h"
#include "base/WindowFit.h"
#include "config/DeviceTypes.h"
#include "ui/ProgramLog.h"
#include "ui/TIntroForm.h"

namespace {
constexpr int kUnitsLookMs = 1000;

bool attached(const std::vector<HidUnitInfo>& units, const QString& port)
{
    return std::any_of(units.begin(), units.end(),
                       [&port](const HidUnitInfo& u) { return QString::fromStdString(u.port) == port; });
}

void logUnitLine(ProgramLog& log, const QString& line) { log.line(LogChannel::Traffic, line); }
} // namespace

void TIntroForm::buildUnitList(QWidget* parent)
{
    GroupUnits = new QGroupBox(ms(Ms::units), parent);
    GroupUnits->setObjectName(QStringLiteral("GroupUnits"));
    auto* layout = new QVBoxLayout(GroupUnits);
    ListUnits = new QListWidget(GroupUnits);
    ListUnits->setObjectName(QStringLiteral("ListUnits"));
    /* Two lines a unit, cut at the right edge: four units show at once in the narrow panel. */
    ListUnits->setMinimumHeight(ListUnits->fontMetrics().lineSpacing() * 6 + 8);
    ListUnits->setMaximumHeight(ListUnits->fontMetrics().lineSpacing() * 8 + 8);
    ListUnits->setWordWrap(false);
    ListUnits->setTextElideMode(Qt::ElideRight);
    ListUnits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(ListUnits, &QListWidget::itemActivated, this, [this] { BtnUseUnitClick(); });
    BtnUseUnit = new QPushButton(ms(Ms::useunit), GroupUnits);
    BtnUseUnit->setObjectName(QStringLiteral("BtnUseUnit"));
    connect(BtnUseUnit, &QPushButton::clicked, this, &TIntroForm::BtnUseUnitClick);
    LabelUnitNotice = new QLabel(GroupUnits);
    LabelUnitNotice->setObjectName(QStringLiteral("LabelUnitNotice"));
    LabelUnitNotice->setWordWrap(true);
    LabelUnitNotice->setStyleSheet(QStringLiteral("QLabel { color: rgb(192, 0, 0); font-weight: bold; }"));
    LabelUnitNotice->hide();
    layout->addWidget(ListUnits);
    layout->addWidget(BtnUseUnit);
    layout->addWidget(LabelUnitNotice);
    GroupUnits->hide();

    TimerUnits = new QTimer(this);
    TimerUnits->setInterval(kUnitsLookMs);
    connect(TimerUnits, &QTimer::timeout, this, &TIntroForm::RefreshUnits);
}

void TIntroForm::holdWhileSeveralUnits()
{
    if (EasyHID1->UnitPort().empty() && EasyHID1->Units().size() > 1)
        EasyHID1->HoldUnit();
    RefreshUnits();
    TimerUnits->start();
}

QString TIntroForm::UnitInUse() const
{
    if (!m_openPort.isEmpty())
        return m_openPort;
    return QString::fromStdString(EasyHID1->UnitPort());
}

void TIntroForm::RefreshUnits()
{
    if (m_closed)
        return;
    const std::vector<HidUnitInfo> units = EasyHID1->Units();
    /* A second unit came: the program stays with the one in use, or opens none until one is chosen. */
    if (units.size() > 1 && EasyHID1->UnitPort().empty() && !EasyHID1->UnitHeld()) {
        if (!m_openPort.isEmpty())
            EasyHID1->SetUnitPort(m_openPort.toStdString());
        else
            EasyHID1->HoldUnit();
    }
    const bool choosing = EasyHID1->UnitHeld() || !EasyHID1->UnitPort().empty();
    GroupUnits->setVisible(units.size() > 1 || choosing);
    fillUnitList(units);
    showUnitNotice(units);
    growToShowUnits();
    setUnitInUse(UnitInUse());
}

/* The list and its notice take room the window did not need before: it grows as far as that. */
void TIntroForm::growToShowUnits()
{
    if (GroupUnits->isHidden())
        return;
    if (const int needed = minimumSizeHint().height(); height() < needed) {
        resize(width(), needed);
        if (isVisible())
            fitOnScreen(this);
    }
}

void TIntroForm::fillUnitList(const std::vector<HidUnitInfo>& units)
{
    const QString marked = ListUnits->currentItem() ? ListUnits->currentItem()->data(Qt::UserRole).toString() : QString();
    const QString inUse = QString::fromStdString(EasyHID1->UnitPort());
    /* Refilled only when something changed, so the list never flickers under the user's keys. */
    QStringList rows{inUse};
    for (const HidUnitInfo& u : units) {
        const auto code = m_unitCodes.find(QString::fromStdString(u.port));
        rows << QString::fromStdString(u.port) + QLatin1Char('\t') + QString::fromStdWString(u.product) + QLatin1Char('\t')
                    + QString::number(code == m_unitCodes.end() ? 0 : code->second);
    }
    if (rows == m_unitRows)
        return;
    m_unitRows = rows;
    ListUnits->clear();
    for (const HidUnitInfo& u : units) {
        const QString port = QString::fromStdString(u.port);
        QString first = port;
        if (const auto code = m_unitCodes.find(port); code != m_unitCodes.end()) {
            first += QStringLiteral("  ") + ms(Ms::unitcode).arg(code->second);
            if (const auto* type = config::deviceByCode(code->second))
                first += QStringLiteral(" (") + toQString(type->listText) + QLatin1Char(')');
        }
        const QString product = ShownProductName(QString::fromStdWString(u.product));
        auto* item = new QListWidgetItem(first + QLatin1Char('\n') + product, ListUnits);
        item->setData(Qt::UserRole, port);
        item->setToolTip(first + QLatin1Char('\n') + product);
        if (port == inUse) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        if (port == (marked.isEmpty() ? inUse : marked))
            ListUnits->setCurrentItem(item);
    }
    BtnUseUnit->setEnabled(!units.empty());
}

void TIntroForm::showUnitNotice(const std::vector<HidUnitInfo>& units)
{
    const QString chosen = QString::fromStdString(EasyHID1->UnitPort());
    QString notice;
    QString which; // the notice apart from its language
    if (EasyHID1->UnitHeld() && units.size() > 1) {
        notice = ms(Ms::unitchoose);
        which = QStringLiteral("choose");
    } else if (!chosen.isEmpty() && !attached(units, chosen)) {
        notice = ms(Ms::unitgone).arg(chosen);
        which = QStringLiteral("gone ") + chosen;
    }
    LabelUnitNotice->setText(notice);
    LabelUnitNotice->setVisible(!notice.isEmpty());
    /* A wrapped label asks for its height only at its width; the panel's width is fixed, so it is known. */
    const int width = Panel4->width() - 2 * GroupUnits->contentsMargins().left() - 24;
    LabelUnitNotice->setMinimumHeight(notice.isEmpty() ? 0 : LabelUnitNotice->heightForWidth(width));
    /* Each new notice once in the log, so the reason stays readable after it went. */
    if (which != m_unitNotice && !notice.isEmpty())
        logUnitLine(*Log, notice);
    m_unitNotice = which;
}

void TIntroForm::BtnUseUnitClick()
{
    if (QListWidgetItem* item = ListUnits->currentItem())
        UseUnit(item->data(Qt::UserRole).toString());
}

void TIntroForm::UseUnit(const QString& port)
{
    if (port.isEmpty() || m_closed)
        return;
    if (!EasyHID1->UnitHeld() && QString::fromStdString(EasyHID1->UnitPort()) == port && m_openPort == port)
        return;
    /* A request or a write on its way is never cut off by a change of unit. */
    if (Session->inFlight() || Session->sequenceRunning()) {
        logUnitLine(*Log, QStringLiteral("Einheit %1 nicht gewählt: eine Anfrage wartet noch auf ihre Antwort.").arg(port));
        return;
    }
    logUnitLine(*Log, QStringLiteral("Einheit gewählt: %1").arg(port));
    EasyHID1->SetUnitPort(port.toStdString());
    /* The unit open so far is let go before the chosen one is opened. */
    EasyHID1->StopReader();
    EasyHID1->StartReader();
    RefreshUnits();
}

void TIntroForm::unitConnectionChanged(bool connected)
{
    m_openPort = connected ? QString::fromStdString(EasyHID1->OpenUnitPort()) : QString();
    /* Among several units, what was known of the last one says nothing of the one now open: reading
       and writing wait until it has named its type. */
    if (connected && !EasyHID1->UnitPort().empty())
        emit hardwareChecked(false, ms(Ms::unitchecking).arg(m_openPort));
    setUnitInUse(UnitInUse());
    if (connected && !GroupUnits->isHidden())
        RefreshUnits();
}

void TIntroForm::rememberUnitCode(int code)
{
    if (m_openPort.isEmpty())
        return;
    const auto known = m_unitCodes.find(m_openPort);
    const bool news = known == m_unitCodes.end() || known->second != code;
    m_unitCodes[m_openPort] = code;
    if (news && !GroupUnits->isHidden())
        RefreshUnits();
}

void TIntroForm::setUnitInUse(const QString& port)
{
    StatusBar1->setPanelText(3, port);
    if (port == m_shownUnit)
        return;
    m_shownUnit = port;
    emit unitInUseChanged(port);
}

void TIntroForm::retranslateUnits()
{
    GroupUnits->setTitle(ms(Ms::units));
    BtnUseUnit->setText(ms(Ms::useunit));
    m_unitRows.clear();
    if (EasyHID1)
        RefreshUnits();
}
