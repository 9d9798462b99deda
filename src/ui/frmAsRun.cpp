/*
 * Shows a small dialog that switches the log of aired items on or off and exports a range of its
 * days. The check box stores its state through ShowSettings at once, while the two dates live only
 * in the window and are read when exportDays runs. AsRunCsv does the export itself; the code here
 * puts the range in order, asks for the target and tells a failure.
 */
#include "ui/frmAsRun.h"

#include "platform/IFileDialogs.h"
#include "platform/IMessages.h"
#include "player/AsRunCsv.h"
#include "settings/ShowSettings.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

frmAsRun::frmAsRun(ShowSettings& settings, IMessages& messages, IFileDialogs& dialogs,
                   QString folder, QDate today, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages), m_dialogs(dialogs),
      m_folder(std::move(folder))
{
    setWindowTitle(u"As-run log"_s);
    chkAsRunLog = new QCheckBox(u"&log what aired"_s, this);
    chkAsRunLog->setToolTip(
        u"Writes each track, jingle, station ID and time call that aired, with its time, into "
        "a file of the day in %1."_s.arg(QDir::toNativeSeparators(m_folder)));
    // Set before the signal is connected, so showing the stored state does not write it back.
    chkAsRunLog->setChecked(settings.values().asRunLog);
    connect(chkAsRunLog, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.set(&SettingsValues::asRunLog, on); });

    dtpFrom = new QDateEdit(today, this);
    dtpTo = new QDateEdit(today, this);
    for (QDateEdit* date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    cmdExport = new QPushButton(u"&Export..."_s, this);
    cmdExport->setToolTip(u"Writes the days from the first date to the second as one CSV file."_s);
    connect(cmdExport, &QPushButton::clicked, this, &frmAsRun::exportDays);
    cmdClose = new QPushButton(u"&Close"_s, this);
    cmdClose->setDefault(true);
    // Closing has nothing left to save, because the check box has stored its state already.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* range = new QFormLayout;
    range->addRow(u"&From:"_s, dtpFrom);
    range->addRow(u"&To:"_s, dtpTo);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdExport);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkAsRunLog);
    layout->addLayout(range);
    layout->addLayout(buttons);
}

void frmAsRun::exportDays()
{
    QDate from = dtpFrom->date();
    QDate to = dtpTo->date();
    // The dates may be picked in either order: from the 9th to the 3rd exports the 3rd to the 9th.
    if (from > to)
        std::swap(from, to);
    const QString target = m_dialogs.getSaveFileName(
        {u"Export the as-run log"_s, u"CSV files (*.csv)"_s, u"*.csv"_s, u"csv"_s});
    // An empty name means that no file was chosen, so nothing is written or told.
    if (target.isEmpty())
        return;
    if (!AsRunCsv::exportRange(m_folder, from, to, target))
        m_messages.warning(u"Export"_s, u"The as-run log cannot be written to %1."_s.arg(
                                            QDir::toNativeSeparators(target)));
}
