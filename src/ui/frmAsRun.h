#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class IFileDialogs;
class IMessages;
class ShowSettings;
class QCheckBox;
class QDateEdit;
class QPushButton;

// The as-run log: whether the show logs what aired, and a range of its days exported as one
// CSV file. Opened modal over the settings window; the check box writes into the settings at
// once, as the settings window's own do.
class frmAsRun : public QDialog
{
    Q_OBJECT

public:
    // folder: where the day files are; today: the range's default end and start.
    frmAsRun(ShowSettings& settings, IMessages& messages, IFileDialogs& dialogs, QString folder,
             QDate today, QWidget* parent = nullptr);

    QCheckBox* chkAsRunLog = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

    // Asks for the file and writes the days from dtpFrom to dtpTo into it.
    void exportDays();

private:
    ShowSettings& m_settings;
    IMessages& m_messages;
    IFileDialogs& m_dialogs;
    QString m_folder;
};
