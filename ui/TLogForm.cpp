/*
 * Builds the log window, which has two tabs. The first holds the traffic, sent and received memos
 * and the live labels; the second holds four checksum memos. The constructor binds ProgramLog
 * channels to the memos, so records written elsewhere appear here. It also subscribes at the
 * session to live-value replies, which fill the labels, and to checksum-status replies, which add
 * lines to the traffic channel. The buttons clear the memos, ask for the checksum status, and stop
 * or start polling. addSimulatorPanel adds at most one simulator panel. showBeside places the
 * window next to another one the first time it is shown.
 */
#include "ui/TLogForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QScreen>
#include <QTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/SimulatorPanel.h"
#include "i18n/WindowTexts.h"
#include "base/Translation.h"
#include "config/LogText.h"
#include "link/DeviceSession.h"
#include "protocol/LiveValues.h"
#include "ui/ProgramLog.h"
#include "base/Texts.h"

namespace {
// The group box is made without a parent; adding it to the grid gives it the grid's widget as
// parent. Only the memo is returned, so the box can be reached only as the memo's parent.
TMemo* memoIn(const QString& groupTitle, const QString& designText, QGridLayout* grid, int row, int col)
{
    auto* box = new QGroupBox(groupTitle);
    auto* l = new QVBoxLayout(box);
    auto* memo = new TMemo(designText, box);
    l->addWidget(memo);
    grid->addWidget(box, row, col);
    return memo;
}
} // namespace

TLogForm::TLogForm(DeviceSession& session, ProgramLog& log, QWidget* parent) : QWidget(parent, Qt::Window), m_session(&session)
{
    setWindowTitle(QStringLiteral("Log"));
    resize(1090, 773);
    auto* root = new QVBoxLayout(this);

    PageControl1 = new QTabWidget(this);
    auto* logPage = new QWidget;
    auto* logLayout = new QGridLayout(logPage);
    MemoLog = new TMemo(QStringLiteral("MemoLog"), logPage);
    MemoSend = new TMemo(QStringLiteral("MemoSend"), logPage);
    MemoEmpf = new TMemo(QStringLiteral("MemoEmpf"), logPage);
    LastRecv = new QLabel(QStringLiteral("LastRecv "), logPage);
    LabelZKLive = new QLabel(QStringLiteral("ZK: ?"), logPage);
    Label43 = new QLabel(QStringLiteral("Label43"), logPage);
    LabelMWLive = new QLabel(QStringLiteral("LabelMWLive"), logPage);
    // MemoLog spans four rows of column 0. The column stretches 3 and 2 give it about three fifths
    // of the page's width.
    logLayout->addWidget(MemoLog, 0, 0, 4, 1);
    logLayout->addWidget(MemoSend, 0, 1);
    logLayout->addWidget(MemoEmpf, 1, 1);
    auto* labels = new QVBoxLayout;
    for (QLabel* l : {LastRecv, LabelZKLive, Label43, LabelMWLive})
        labels->addWidget(l);
    labels->addStretch(1);
    logLayout->addLayout(labels, 2, 1);
    logLayout->setColumnStretch(0, 3);
    logLayout->setColumnStretch(1, 2);

    auto* crcPage = new QWidget;
    auto* crcLayout = new QGridLayout(crcPage);
    MemoCRC_Last = memoIn(QStringLiteral("CRC Letzter Empfang"), QStringLiteral("MemoCRC_Last"), crcLayout, 0, 0);
    MemoCRC_Konfig_Empf =
        memoIn(QStringLiteral("CRC Konfig empfang"), QStringLiteral("MemoCRC_Konfig_Empf"), crcLayout, 0, 1);
    MemoCRC_Konfig_send = memoIn(QStringLiteral("CRC Konfig gesendet"), QStringLiteral("Memo1"), crcLayout, 1, 0);
    Memo_CRC_Debug = memoIn(QStringLiteral("CRC Berechnung"), QStringLiteral("Memo_CRC_Debug"), crcLayout, 1, 1);
    Label1 = new QLabel(QStringLiteral("Label1"), crcPage);
    crcLayout->addWidget(Label1, 2, 0);

    PageControl1->addTab(logPage, QStringLiteral("Log"));
    PageControl1->addTab(crcPage, QStringLiteral("CRC"));
    // The window opens on the CRC page.
    PageControl1->setCurrentWidget(crcPage);
    root->addWidget(PageControl1, 1);

    Panel1 = new QWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    Button1 = new QPushButton(QStringLiteral("Clear"), Panel1);
    Button2 = new QPushButton(QStringLiteral("CRC"), Panel1);
    Button3 = new QPushButton(QStringLiteral("Stop"), Panel1);
    Button4 = new QPushButton(QStringLiteral("Start"), Panel1);
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addWidget(Panel1);
    connect(Button1, &QPushButton::clicked, this, &TLogForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TLogForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TLogForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TLogForm::Button4Click);
    i18n::nameObjects({KONFIG_NAMED(Panel1), KONFIG_NAMED(Button1), KONFIG_NAMED(Button2), KONFIG_NAMED(Button3),
                       KONFIG_NAMED(Button4), KONFIG_NAMED(PageControl1), KONFIG_NAMED(MemoLog), KONFIG_NAMED(MemoSend),
                       KONFIG_NAMED(MemoEmpf), KONFIG_NAMED(LastRecv), KONFIG_NAMED(LabelZKLive), KONFIG_NAMED(Label43),
                       KONFIG_NAMED(LabelMWLive), KONFIG_NAMED(MemoCRC_Last), KONFIG_NAMED(MemoCRC_Konfig_Empf),
                       KONFIG_NAMED(MemoCRC_Konfig_send), KONFIG_NAMED(Memo_CRC_Debug), KONFIG_NAMED(Label1)});
    /* The labels show values the program sets. */
    RegisterWindowTexts(this, {LastRecv, LabelZKLive, Label43, LabelMWLive, Label1});
    /* The simulator's panel is there only while simulating; its keys are the window's all the same. */
    std::vector<i18n::KeyText> panelKeys;
    // Each key joins the window, the control's name and the property, with the German text as its
    // known text, so the panel's texts can be translated before a panel exists.
    for (const auto& t : SimulatorPanel::texts())
        panelKeys.push_back({i18n::windowKey(this, QString::fromLatin1(t.name), QString::fromLatin1(t.property)).toStdString(),
                             t.german});
    i18n::addKnownKeys(this, std::move(panelKeys));

    // From here on, records written to a channel by other windows show in the memo bound to it,
    // for example Traffic in MemoLog.
    log.show(LogChannel::Traffic, MemoLog);
    log.show(LogChannel::Sent, MemoSend);
    log.show(LogChannel::LastChecksum, MemoCRC_Last);
    log.show(LogChannel::ChecksumComputation, Memo_CRC_Debug);
    log.show(LogChannel::ConfigChecksumSent, MemoCRC_Konfig_send);
    log.show(LogChannel::ConfigChecksumReceived, MemoCRC_Konfig_Empf);
    m_session->subscribe(config::ReplyKind::LiveValue, this, [this](const config::ReplyClass& reply) { ShowLiveValues(reply.live); });
    /* The checksum status is this window's question: its six lines follow the reply's dump in the log. */
    m_session->subscribe(config::ReplyKind::ChecksumStatus, this, [program = &log](const config::ReplyClass& reply) {
        program->lines(LogChannel::Traffic, config::logtext::checksumStatus(reply.checksums));
    });
}

void TLogForm::ShowLiveValues(const protocol::LiveValues& v)
{
    // The time is the local clock at the reply's arrival, formatted for example as 14:05:09.
    LastRecv->setText(QStringLiteral("Last Recv. OK: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    LabelZKLive->setText(rs(Rs::zk) + QString::fromLatin1(v.zkSuffix));
    Label1->setText(QString::number(v.byte12));
    Label43->setText(QStringLiteral("Int. Shunt: ") + QString::number(v.internalShunt));
    LabelMWLive->setText(QStringLiteral("Rec_OK Count: ") + QString::number(v.receivedOkCount));
}

void TLogForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    QWidget::changeEvent(event);
}

void TLogForm::RetranslateTexts()
{
    i18n::retranslateWindow(this);
    if (SimPanel)
        SimPanel->BtnPlug->setText(SimPanel->plugCaption());
}

void TLogForm::Button1Click()
{
    /* "CRC Berechnung" keeps its content: it is replaced at every checksum computation anyway. */
    for (TMemo* m : {MemoLog, MemoSend, MemoEmpf, MemoCRC_Last, MemoCRC_Konfig_Empf, MemoCRC_Konfig_send})
        m->clear();
}

void TLogForm::Button2Click()
{
    // Polling stops and the traffic memo is cleared before the checksum-status request is sent.
    // The reply's lines then arrive through the ChecksumStatus subscription made in the
    // constructor.
    m_session->stopPolling();
    MemoLog->clear();
    emit adoptReportedType();
    m_session->request(protocol::RequestKind::ChecksumStatus, {});
}

void TLogForm::Button3Click() { m_session->stopPolling(); }
void TLogForm::Button4Click() { m_session->startPolling(); }

void TLogForm::addSimulatorPanel(sim::SimHidPort& port)
{
    // A second call changes nothing, so the window holds at most one panel.
    if (SimPanel)
        return;
    SimPanel = new SimulatorPanel(port, this);
    // The cast relies on the window's layout being the QVBoxLayout made in the constructor; the
    // panel goes below the button row.
    static_cast<QVBoxLayout*>(layout())->addWidget(SimPanel);
    /* The device list and the plug button show texts the panel sets itself; the plug button's two
       captions are texts of the panel. */
    RegisterWindowPart(this, SimPanel, {SimPanel->CBOtherCode, SimPanel->BtnPlug, SimPanel->LabelUnit});
    // Both captions are registered as texts of BtnPlug and read and written through the panel's
    // properties. The QPointer makes the getter return an empty string, and the setter do nothing,
    // once the panel is gone.
    for (const char* caption : {"unplugText", "plugText"}) {
        QPointer<SimulatorPanel> panel = SimPanel;
        i18n::addWindowText(
            this, QStringLiteral("BtnPlug"), QString::fromLatin1(caption),
            [panel, caption] { return panel ? panel->property(caption).toString() : QString(); },
            [panel, caption](const QString& text) {
                if (panel)
                    panel->setProperty(caption, text);
            });
    }
    // Sets the button's caption from the panel's current caption text.
    SimPanel->BtnPlug->setText(SimPanel->plugCaption());
}

// The window goes right of the anchor, or left of it when there is no room on the right. For an
// anchor at x 1000, width 800, on a 1920-wide room, the right side gives x 1800. That overruns
// (1800 + 1090 > 1920), the left side gives -90, and so x becomes 1920 - 1090 = 830.
QPoint placeBeside(const QRect& anchor, const QSize& size, const QRect& room)
{
    QPoint at(anchor.right() + 1, anchor.top());
    if (at.x() + size.width() > room.right() + 1)
        at.setX(anchor.left() - size.width());
    if (at.x() < room.left())
        at.setX(std::max(room.left(), room.right() + 1 - size.width()));
    // The top follows the anchor, but is kept between the room's top and its bottom less the
    // height; std::max keeps that upper limit from falling below the top when the window is taller
    // than the room.
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    return at;
}

void TLogForm::showBeside(const QWidget* anchor)
{
    // The window is placed only on its first call, so a position the user later gives it is kept.
    // The size is bounded to the room before placing it.
    if (!m_placed && anchor) {
        m_placed = true;
        const QRect a = anchor->frameGeometry();
        const QScreen* screen = anchor->screen();
        // Without a screen, a 4096-pixel square from the anchor's top-left corner stands in for
        // the room.
        const QRect room = screen ? screen->availableGeometry() : QRect(a.topLeft(), QSize(4096, 4096));
        move(placeBeside(a, frameGeometry().size().boundedTo(room.size()), room));
    }
    show();
    raise();
}
