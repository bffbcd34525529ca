#pragma once
/// "Vergleichen": the configuration window's configuration, the one last read from the device or
/// written to it and acknowledged in this session and a chosen file side by side, one row per item of the selected device type, the
/// rows that differ marked. Chosen rows of the device's or the file's configuration are taken over
/// into the window through the rules of a loaded file.
#include <QDialog>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "config/Compare.h"
#include "config/ConfigModel.h"
#include "config/History.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    explicit CompareWindow(QWidget* parent = nullptr);
    ~CompareWindow() override;

    QTableWidget* Table = nullptr;
    QLabel* SummaryLabel = nullptr;
    QCheckBox* OnlyDifferences = nullptr;
    QPushButton* BtnChooseFile = nullptr;
    QLabel* TakeOverLabel = nullptr;
    QComboBox* TakeOverSource = nullptr;   ///< item 0: the device's configuration, item 1: the file's
    QPushButton* BtnTakeOver = nullptr;
    QPushButton* BtnClose = nullptr;

    /* Set by the program. */
    /// The device code of the selected device type.
    std::function<int()> DeviceCode;
    /// The configuration window's configuration, and the device's as last read or written (null: none yet).
    std::function<const config::ConfigModel*()> WindowConfiguration;
    std::function<const config::ConfigModel*()> DeviceConfiguration;
    /// The device column's title (DeviceColumnTitle); unset or empty: "Gerät".
    std::function<QString()> DeviceTitle;
    /// Applies taken-over values to the configuration window as a loaded file's.
    std::function<void(const config::DeviceTypeInfo&, std::span<const config::FileValue>)> Apply;
    /// The file dialog: the chosen name, or empty when cancelled.
    std::function<QString()> OpenDialog;

    /// Reads a configuration file into the third column (by the selected device type); false, with
    /// the reason in the summary line, when it cannot be read.
    bool SetFile(const QString& fileName);
    QString FileName() const { return m_fileName; }
    /// Compares anew (the window's configuration may have changed).
    void Refresh();
    /// The rows as compared last, in table order.
    const std::vector<config::CompareRow>& Rows() const { return m_rows; }
    /// Takes the chosen rows over from the side chosen in TakeOverSource.
    void TakeOverChosen();
    /// "Gerät (gelesen 14:02:11)" or "Gerät (geschrieben 14:03:40)": how and when the device's
    /// configuration became known.
    static QString DeviceColumnTitle(config::HistoryDirection direction, const QTime& at);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setTexts();
    void setHeaderTexts();
    void fillTable();
    void updateButtons();
    QString shownText(const config::CompareRow& row, std::size_t side) const;

    std::vector<config::CompareRow> m_rows;
    QString m_fileName;
    QString m_fileProblem;
    std::unique_ptr<config::ConfigModel> m_file;
    int m_fileCode = 0;
    QString m_lastMessage;
};
