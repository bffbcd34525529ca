#pragma once
/// The two fine-tuning windows: cell-constant correction and cable compensation. Each reads the
/// device's current value and writes a new one; closing them only hides them.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

class ModelBinding;
class QString;
namespace config {
struct TestPayload;
}

/// Sends a test or calibration request under the progress window.
using TestRequest = std::function<void(const config::TestPayload& payload)>;

/// Shows a window in front, restored when it was minimised.
void ShowInFront(QWidget* window);

class TAbgleichZKForm : public QWidget {
    Q_OBJECT
public:
    /// binding: binds the value field to the configuration model that holds the value; request sends.
    TAbgleichZKForm(ModelBinding& binding, TestRequest request, QWidget* parent = nullptr);
    QDoubleSpinBox* FSE_ZK = nullptr; ///< correction in percent, -20.0 .. 20.0
    QPushButton* Panel5 = nullptr;    ///< "Lesen"
    QPushButton* Panel4 = nullptr;    ///< "Schreiben"

    void Panel5Click();
    void Panel4Click();

    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

protected:
    void changeEvent(QEvent* event) override;

private:
    ModelBinding* m_binding;
    TestRequest m_request;
};

class TAbgleichTempForm : public QWidget {
    Q_OBJECT
public:
    TAbgleichTempForm(ModelBinding& binding, TestRequest request, QWidget* parent = nullptr);
    QLabel* Label41 = nullptr;
    QDoubleSpinBox* FSE_TKOMP = nullptr; ///< cable compensation in Ohm, -100.0 .. 100.0
    QPushButton* Panel5 = nullptr;       ///< "Lesen"
    QPushButton* Panel2 = nullptr;       ///< "Schreiben"

    void Panel5Click();
    void Panel2Click();

    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

protected:
    void changeEvent(QEvent* event) override;

private:
    ModelBinding* m_binding;
    TestRequest m_request;
};
