#pragma once
/// The service window with the raw traffic and the checksum bookkeeping.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "ui/Controls.h"

class TLogForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr; // "Clear"
    QPushButton* Button2 = nullptr; // "CRC"
    QPushButton* Button3 = nullptr; // "Stop"
    QPushButton* Button4 = nullptr; // "Start"
    QTabWidget* PageControl1 = nullptr;
    TMemo* MemoLog = nullptr;
    TMemo* MemoSend = nullptr;
    TMemo* MemoEmpf = nullptr;
    QLabel* LastRecv = nullptr;
    QLabel* LabelZKLive = nullptr;
    QLabel* Label43 = nullptr;
    QLabel* LabelMWLive = nullptr;
    TMemo* MemoCRC_Last = nullptr;
    TMemo* MemoCRC_Konfig_Empf = nullptr;
    TMemo* MemoCRC_Konfig_send = nullptr;
    TMemo* Memo_CRC_Debug = nullptr;
    QLabel* Label1 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

protected:
    void changeEvent(QEvent* event) override;
};
