#pragma once
/// The two fine-tuning windows: cell-constant correction and cable compensation.
#include <QDoubleSpinBox>
#include <QWidget>

class TAbgleichZKForm : public QWidget {
    Q_OBJECT
public:
    explicit TAbgleichZKForm(QWidget* parent = nullptr);
    QDoubleSpinBox* FSE_ZK = nullptr; ///< correction in percent, -20.0 .. 20.0
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

protected:
    void changeEvent(QEvent* event) override;
};

class TAbgleichTempForm : public QWidget {
    Q_OBJECT
public:
    explicit TAbgleichTempForm(QWidget* parent = nullptr);
    QDoubleSpinBox* FSE_TKOMP = nullptr; ///< cable compensation in Ohm, -100.0 .. 100.0
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

protected:
    void changeEvent(QEvent* event) override;
};
