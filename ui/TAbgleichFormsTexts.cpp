// The fine-tuning windows' texts following the language.
#include <QEvent>

#include "i18n/WindowTexts.h"
#include "ui/TAbgleichForms.h"

// On a language change the texts are refreshed before the base class handles the event. The
// cable-compensation window below does the same.
void TAbgleichZKForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    QWidget::changeEvent(event);
}

void TAbgleichZKForm::RetranslateTexts() { i18n::retranslateWindow(this); }

void TAbgleichTempForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    QWidget::changeEvent(event);
}

void TAbgleichTempForm::RetranslateTexts() { i18n::retranslateWindow(this); }
