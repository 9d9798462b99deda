#pragma once

#include "platform/NameCleanUp.h"
#include "platform/Pronunciations.h"

#include <QDialog>
#include <QList>
#include <QString>

class IMessages;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The small editor of the pronunciation list, opened by the settings window's
// "Pronunciations..." button. Save writes the file and closes; a malformed line is named in
// a message and the others still apply. A file that cannot be read is not offered for saving,
// so nothing of it is lost. The clean-up rules are switches above the list, stored in the file
// as lines of their own that the list does not show.
class frmPronunciations : public QDialog
{
    Q_OBJECT

public:
    frmPronunciations(const QString& filePath, IMessages& messages, QWidget* parent = nullptr);

    // After a successful Save: the list as written.
    QList<Pronunciation> pairs() const { return m_pairs; }
    NameCleanUp::Rules cleanUps() const { return m_cleanUps; }
    // Writes the text; false, after a message, when the file could not be written.
    bool save();

    QCheckBox* chkDropRemarks = nullptr;
    QCheckBox* chkDropTrackNumbers = nullptr;
    QCheckBox* chkUnderscoreAsSpace = nullptr;
    QCheckBox* chkFeaturing = nullptr;
    // How the list is written, with examples.
    QLabel* lblHint = nullptr;
    QPlainTextEdit* txtList = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    // The switch of each rule, in the order of NameCleanUp::all.
    QList<QCheckBox*> switches() const;

    QString m_path;
    IMessages& m_messages;
    QList<Pronunciation> m_pairs;
    NameCleanUp::Rules m_cleanUps;
};
