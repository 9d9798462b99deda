#pragma once

#include "settings/SettingsValues.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class IFileDialogs;
class IMessages;
class ShowSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// How the show speaks: the announcement's templates, when it speaks (every n-th track, a time
// call, a station ID) and with which engine. Opened modal over the settings window by its
// "Announcement..." button. Its controls write into the settings as the user changes them;
// a template or the time call is taken when the user leaves it or presses OK, and one that
// cannot be used is named in a message while the stored one stays. Cancel puts back what the
// window found when it opened.
class frmAnnouncement : public QDialog
{
    Q_OBJECT

public:
    frmAnnouncement(ShowSettings& settings, IMessages& messages, IFileDialogs& dialogs,
                    QWidget* parent = nullptr);

    QLabel* lblTemplates = nullptr;
    QPlainTextEdit* txtTemplates = nullptr;
    // Shown while no template is written: the settings window's two texts are spoken.
    QLabel* lblNoTemplates = nullptr;
    QRadioButton* optInTurn = nullptr;
    QRadioButton* optRandom = nullptr;
    QLineEdit* txtEvery = nullptr;
    QCheckBox* chkTimeCall = nullptr;
    QLineEdit* txtTimeCall = nullptr;
    QLineEdit* txtStationId = nullptr;
    QPushButton* cmdBrowseStationId = nullptr;
    QLineEdit* txtStationIdEvery = nullptr;
    QComboBox* cboStationIdUnit = nullptr; // tracks, minutes
    QRadioButton* optBuiltIn = nullptr;
    QRadioButton* optCommand = nullptr;
    QLineEdit* txtCommand = nullptr;
    QCheckBox* chkRecord = nullptr;
    QLineEdit* txtRecordFolder = nullptr;
    QPushButton* cmdBrowseRecordFolder = nullptr;
    QComboBox* cboRecordFormat = nullptr; // Ogg Vorbis, FLAC
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Takes the templates and the time call as written; false, after a message naming the
    // fault, when one cannot be used.
    bool takeTexts();

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void bind();
    void showValues(bool opening = false);
    bool takeTemplates();
    bool takeTimeCall();
    void storeStationIdEvery();
    void storeCommand();
    void browseStationId();
    void storeRecordFolder();
    void browseRecordFolder();
    // Tells the fault once for each text the user writes.
    void tell(const QString& text, const QString& fault, QString& told);
    void refuseKey(QLineEdit* edit, const QString& text);

    ShowSettings& m_settings;
    IMessages& m_messages;
    IFileDialogs& m_dialogs;
    // What the window found when it opened: Cancel puts its values back.
    const SettingsValues m_opened;
    // The stored values the controls were last set from or wrote: a change of the settings
    // that differs from them comes from elsewhere and is shown, else the text being written
    // stays as the user has it.
    QStringList m_templates;
    QString m_timeCall;
    QString m_command;
    QString m_toldTemplates;
    QString m_toldTimeCall;
};
