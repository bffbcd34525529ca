#pragma once
/// The two fine-tuning windows: cell-constant correction and cable compensation. Each reads the
/// device's current value and writes a new one; closing them only hides them.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class TMainForm;

class TAbgleichZKForm : public QWidget {
    Q_OBJECT
public:
    /// window: the configuration window whose model holds the value and which sends the requests.
    explicit TAbgleichZKForm(TMainForm& window, QWidget* parent = nullptr);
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
    TMainForm* MainForm;
};

class TAbgleichTempForm : public QWidget {
    Q_OBJECT
public:
    explicit TAbgleichTempForm(TMainForm& window, QWidget* parent = nullptr);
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
    TMainForm* MainForm;
};
