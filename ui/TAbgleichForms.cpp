/*
 * Builds the two fine-tuning windows. Each is a spin box bound to a configuration item, plus a
 * read button and a write button. Read sends a fixed request payload. Write first commits the
 * typed value into the model, then has the config layer build a payload from it and sends that
 * through the TestRequest callback; when no payload comes back, a range message is shown instead.
 * Shared helpers give both windows the same frame: they do not quit the program, they open
 * centred, and they are never narrower than their title.
 */
#include "ui/TAbgleichForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QScreen>

#include "base/Messages.h"
#include "base/Dialogs.h"
#include "base/Texts.h"
#include "config/Items.h"
#include "base/Controls.h"
#include "config/OutputTests.h"
#include "ui/ModelBinding.h"
#include "base/Translation.h"

namespace {
QDoubleSpinBox* valueField(const config::ConfigItem& item) { return ItemSpinEdit(item); }

QLabel* unitLabel(const char* name, const QString& text)
{
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Places the field, then the unit label, then a stretch, so the field keeps its natural width and
// the row's slack goes to the right.
QHBoxLayout* valueRow(QDoubleSpinBox* field, QLabel* unit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(unit);
    row->addStretch(1);
    return row;
}

/* Panels used as buttons: lime bevel, 2 pixels wide. */
QPushButton* panelButton(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setStyleSheet(QStringLiteral("QPushButton { border: 2px outset rgb(0, 255, 0); padding: 3px 8px; }"
                                    "QPushButton:pressed { border-style: inset; }"));
    return b;
}

/* Room for the title bar's icon and buttons beside the caption. */
constexpr int kTitleBarButtons = 140;

/* The window is never narrower than its caption in every language, so that the title bar shows it whole. */
class TitleRoom : public QObject {
public:
    using QObject::QObject;
    // Refits on every title change, so a retranslated caption widens the window as well. The event
    // is passed on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange)
            fitTitle(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
    static void fitTitle(QWidget* w)
    {
        // Example: a caption 100 pixels wide gives a minimum width of 100 + 140 = 240 pixels.
        w->setMinimumWidth(w->fontMetrics().horizontalAdvance(w->windowTitle()) + kTitleBarButtons);
    }
};

/* Shown without blocking, hidden by closing, never ending the program; placed in the middle of the desktop. */
void setUpWindow(QWidget* w, const QString& caption, int width, int height)
{
    // The filter is parented to the window, so it lives as long as the window. It is installed
    // before the title is set, and fitTitle is also called once directly below.
    w->installEventFilter(new TitleRoom(w));
    w->setWindowTitle(caption);
    TitleRoom::fitTitle(w);
    // Closing this window does not count toward quitting the application.
    w->setAttribute(Qt::WA_QuitOnClose, false);
    w->resize(width, height);
    // Moves the window's centre onto the centre of the screen's available area. Without a screen,
    // the position is left unchanged.
    if (const QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

/* The field's text is what the user sees; take it into the model before the value is read. */
double enteredValue(const ModelBinding& binding, QDoubleSpinBox* field, config::ItemId id)
{
    // interpretText makes the spin box take the typed but not yet confirmed text as its value. The
    // binding carries that value into the model, and the model is what is read here.
    field->interpretText();
    return binding.model().value(id);
}
} // namespace

void ShowInFront(QWidget* window)
{
    // Restores a minimised window before raising and activating it, so it ends up visible and
    // focused.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// The window is top-level (Qt::Window) even when it has a parent. The binding is kept by pointer,
// so it must outlive the window.
TAbgleichZKForm::TAbgleichZKForm(ModelBinding& binding, TestRequest request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_binding(&binding), m_request(std::move(request))
{
    FSE_ZK = valueField(config::item("FSE_ZK"));
    Panel5 = panelButton("Panel5", QStringLiteral("Lesen"));
    Panel4 = panelButton("Panel4", QStringLiteral("Schreiben"));
    auto* grid = new QGridLayout(this);
    grid->addLayout(valueRow(FSE_ZK, unitLabel("LabelProzent", QStringLiteral("%"))), 0, 0, 1, 2);
    grid->addWidget(Panel5, 1, 0);
    grid->addWidget(Panel4, 1, 1);
    connect(Panel5, &QPushButton::clicked, this, &TAbgleichZKForm::Panel5Click);
    connect(Panel4, &QPushButton::clicked, this, &TAbgleichZKForm::Panel4Click);
    setUpWindow(this, QStringLiteral("Abgleich ZK"), 218, 105);
    RegisterWindowTexts(this);
    m_binding->attach(this);
}

void TAbgleichZKForm::Panel5Click()
{
    // Reading needs no input: a fixed payload from the config layer goes straight to the request
    // callback.
    m_request(config::readCellConstantCorrection());
}

void TAbgleichZKForm::Panel4Click()
{
    // The value is read from the model after the typed text is committed, not from the spin box's
    // own value.
    const auto payload = config::writeCellConstantCorrection(enteredValue(*m_binding, FSE_ZK, config::itemId("FSE_ZK")));
    // An empty optional means the config layer refused the value. The range message is shown and
    // nothing is sent.
    if (!payload) {
        ShowMessage(ms(Ms::zkoutofrange));
        return;
    }
    m_request(*payload);
}

TAbgleichTempForm::TAbgleichTempForm(ModelBinding& binding, TestRequest request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_binding(&binding), m_request(std::move(request))
{
    Label41 = new QLabel(QStringLiteral("Neuer Komp. Wert:"));
    Label41->setObjectName(QStringLiteral("Label41"));
    FSE_TKOMP = valueField(config::item("FSE_TKOMP"));
    Panel5 = panelButton("Panel5", QStringLiteral("Lesen"));
    Panel2 = panelButton("Panel2", QStringLiteral("Schreiben"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label41, 0, 0, 1, 2);
    grid->addLayout(valueRow(FSE_TKOMP, unitLabel("LabelOhm", QStringLiteral("Ohm"))), 1, 0, 1, 2);
    grid->addWidget(Panel5, 2, 0);
    grid->addWidget(Panel2, 2, 1);
    connect(Panel5, &QPushButton::clicked, this, &TAbgleichTempForm::Panel5Click);
    connect(Panel2, &QPushButton::clicked, this, &TAbgleichTempForm::Panel2Click);
    setUpWindow(this, QStringLiteral("Abgleich Temp"), 258, 106);
    RegisterWindowTexts(this);
    m_binding->attach(this);
}

void TAbgleichTempForm::Panel5Click()
{
    m_request(config::readCableCompensation());
}

void TAbgleichTempForm::Panel2Click()
{
    // Same write path as the cell-constant window, with the cable-compensation item and its own
    // range message.
    const auto payload = config::writeCableCompensation(enteredValue(*m_binding, FSE_TKOMP, config::itemId("FSE_TKOMP")));
    if (!payload) {
        ShowMessage(ms(Ms::tempoutofrange));
        return;
    }
    m_request(*payload);
}
