#pragma once
/// The small dialogs of the measuring-point archive: naming the point of the unit in use, the reason
/// asked before a write, and the settings of who records (display name, reasons compulsory).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "document/ArchiveRecorder.h"
#include "store/ArchiveStore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

/// "Messstelle": the tag picked from the archive's points or typed new, with plant and location; a
/// text that may not be used is refused with its reason beside the buttons, the dialog stays open.
class PointDialog : public QDialog {
    Q_OBJECT
public:
    PointDialog(const MeasuringPoint& current, std::vector<store::PointSummary> known, QWidget* parent = nullptr);

    MeasuringPoint point() const;
    QComboBox* tagBox() const { return m_tag; }
    QLineEdit* plantEdit() const { return m_plant; }
    QLineEdit* locationEdit() const { return m_location; }
    QLabel* problemLabel() const { return m_problem; }

    void accept() override;

private:
    void takeKnown(const QString& tag);

    std::vector<store::PointSummary> m_known;
    QComboBox* m_tag;
    QLineEdit* m_plant;
    QLineEdit* m_location;
    QLabel* m_problem;
};

/// "Grund der Änderung": the reason typed or one of the last ones picked; refused empty when required.
class ReasonDialog : public QDialog {
    Q_OBJECT
public:
    ReasonDialog(const QStringList& lastReasons, bool required, QWidget* parent = nullptr);

    QString reason() const;
    QComboBox* reasonBox() const { return m_reason; }
    QLabel* problemLabel() const { return m_problem; }

    void accept() override;

private:
    bool m_required;
    QComboBox* m_reason;
    QLabel* m_problem;
};

/// "Einstellungen": the display name the events carry and whether a write needs a reason.
class ArchiveSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ArchiveSettingsDialog(const QString& displayName, bool reasonRequired, QWidget* parent = nullptr);

    QString displayName() const;
    bool reasonRequired() const;
    QLineEdit* nameEdit() const { return m_name; }
    QCheckBox* requiredBox() const { return m_required; }

    void accept() override;

private:
    QLineEdit* m_name;
    QCheckBox* m_required;
    QLabel* m_problem;
};
