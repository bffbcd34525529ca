#pragma once
/// "Schleifenprüfung": the output tests as a guided check. The window forces each planned level
/// through the test requests it is handed, waits for the device's acknowledgement, takes
/// the reading the technician types, and judges it against the tolerance. Each output goes back to the
/// measured value as soon as its steps are done; however the check ends, the outputs are handed back
/// and the steps that ended are kept as a record. Esc or closing the window asks first.
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "config/LoopCheck.h"
#include "config/OutputTests.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class ConfigDocument;
class DeviceSession;
struct RequestFailure;

/// "Analogausgang 1", "Analogausgang 2", "Relais" in the selected language.
QString testOutputName(config::TestOutput output);

/// What the loop check asks of the configuration window: a test request sent under the progress
/// window, and every forced output handed back.
struct LoopCheckActions {
    std::function<void(const config::TestPayload&)> sendTest;
    std::function<void()> handBack;
};

class LoopCheckWindow : public QDialog {
    Q_OBJECT
public:
    /// The outputs to check follow the document's sheets and items; its acknowledgements move the check on.
    LoopCheckWindow(ConfigDocument& document, DeviceSession& session, LoopCheckActions actions, QWidget* parent);

    /// Shows the window ready to start, for the outputs the selected device type has.
    void prepare();
    /// Whether a check is under way (started and not ended).
    bool running() const { return m_state != State::Setup && m_state != State::Ended; }
    /// Ends a running check as "Abbrechen" does, keeping what ended; handBack false leaves handing the
    /// outputs back to the caller.
    void cancelCheck(bool handBack = true);

    QCheckBox* CheckAnalog1 = nullptr;
    QCheckBox* CheckAnalog2 = nullptr;
    QCheckBox* CheckRelay = nullptr;
    QLineEdit* EditToleranceCurrent = nullptr;
    QLineEdit* EditToleranceFrequency = nullptr;
    QLineEdit* EditFrequencies = nullptr;
    QPushButton* BtnStart = nullptr;
    QLabel* LabelStep = nullptr;     ///< output, step and expected value
    QLabel* LabelState = nullptr;    ///< forcing, waiting, or what to do
    QLabel* LabelMeasured = nullptr; ///< "Gemessen:"
    QLineEdit* EditReading = nullptr;
    QLabel* LabelUnit = nullptr;
    QPushButton* BtnAccept = nullptr;
    QLabel* LabelError = nullptr;    ///< why a typed value was refused
    QPushButton* BtnBack = nullptr;
    QPushButton* BtnRepeat = nullptr;
    QPushButton* BtnSkip = nullptr;
    QPushButton* BtnCancel = nullptr;
    QTableWidget* TableSteps = nullptr;
    QLabel* LabelResult = nullptr;

signals:
    /// A check ended with at least one step ended (the phase is the configuration window's to set).
    void checkEnded(const config::LoopCheck& check);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;

private:
    /* HandBackStuck: the device did not confirm a hand-back; nothing more is forced until it does. */
    enum class State { Setup, Waiting, Forcing, Reading, HandBackStuck, Ended };

    void retranslate();
    void start();
    void forceCurrent();
    void acknowledged(const config::OutputEffect& effect);
    void requestEnded(const QString& reason);
    void acceptReading();
    void skip();
    void back();
    void notChecked(const QString& reason);
    void advance();
    void finish(bool complete, bool handBack);
    void handedBack();
    bool askToCancel();
    bool atHandBack() const { return m_index < m_plan.size() && m_plan[m_index].handBack; }
    config::LoopCheck record(bool complete) const;
    void showState();
    void showRow(std::size_t index);
    bool readTolerances(double& current, double& frequency);
    void rememberSettings();

    ConfigDocument& m_document;
    DeviceSession& m_session;
    LoopCheckActions m_actions;
    State m_state = State::Setup;
    std::vector<config::LoopPlanStep> m_plan;
    std::vector<std::optional<config::LoopStep>> m_steps;
    std::size_t m_index = 0;
    QString m_started;
};
