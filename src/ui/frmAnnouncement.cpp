/*
 * Lets the user edit the announcement, station ID, speech engine and recording settings, writing
 * most edits into ShowSettings as they are made. Templates and the time call are checked first and
 * stored only when free of faults: on leaving the field, on switching the time call and on OK.
 * Changes of the settings come back through showValues, which fills the controls with their
 * signals blocked. Cancel puts back the values held when the dialog was created.
 */
#include "ui/frmAnnouncement.h"

#include "platform/IFileDialogs.h"
#include "platform/IMessages.h"
#include "player/AnnouncementTemplate.h"
#include "playlist/AudioTypes.h"
#include "settings/SettingsDefaults.h"
#include "settings/SetupFormat.h"
#include "settings/ShowSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A field's rule as the user types: what it refuses never reaches the field.
class RuleValidator : public QValidator
{
public:
    // The rule is given the text alone, without the cursor position, and runs on each edit, so it
    // has to be quick and free of side effects.
    RuleValidator(std::function<State(const QString&)> rule, QObject* parent)
        : QValidator(parent), m_rule(std::move(rule))
    {}
    State validate(QString& input, int&) const override { return m_rule(input); }

private:
    std::function<State(const QString&)> m_rule;
};

// Looks for the Unicode line and paragraph separators as well as newline and carriage return,
// since pasted text can hold any of them.
bool holdsLineBreak(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// Each of these texts is one line of the setup file.
QValidator* oneLine(QObject* parent)
{
    // There is no intermediate state: an empty text is acceptable, and whatever a field further
    // requires is checked when its value is stored.
    return new RuleValidator(
        [](const QString& text) {
            return holdsLineBreak(text) ? QValidator::Invalid : QValidator::Acceptable;
        },
        parent);
}

// A count: digits only, as far as they can still reach the range.
QValidator* wholeNumber(SettingsNumbers::Range range, QObject* parent)
{
    return new RuleValidator(
        [range](const QString& text) {
            // Refused before the range is consulted, so a decimal can never get in, whatever
            // SettingsNumbers makes of one.
            if (text.contains(u'.') || text.contains(u','))
                return QValidator::Invalid;
            switch (SettingsNumbers::entry(text, range)) {
            case SettingsNumbers::Entry::Number:
                return QValidator::Acceptable;
            case SettingsNumbers::Entry::Started:
                return QValidator::Intermediate;
            case SettingsNumbers::Entry::Refused:
                break;
            }
            return QValidator::Invalid;
        },
        parent);
}

// Takes the names from AnnouncementTemplate, so the help text follows its list; the names artist
// and title would give "{artist} {title}".
QString placeholderList()
{
    QStringList names;
    for (const QLatin1StringView name : AnnouncementTemplate::placeholders)
        names.append(u'{' + name + u'}');
    return names.join(u' ');
}

// Names the field in %1 and its permitted range in %2; callers append what a special value means.
QString countRefusal(const QString& what, SettingsNumbers::Range range)
{
    return u"The %1 takes whole numbers %2."_s.arg(what, SettingsNumbers::rangeText(range));
}

constexpr QLatin1StringView lineBreakRefusal("A line break cannot be part of it: it is one line.");

} // namespace

frmAnnouncement::frmAnnouncement(ShowSettings& settings, IMessages& messages, IFileDialogs& dialogs,
                                 QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages), m_dialogs(dialogs),
      m_opened(settings.values())
{
    setWindowTitle(u"Announcement"_s);
    // The order matters: the controls must exist before they are filled, and they are filled
    // before bind connects them, so that showing the stored values does not write them back.
    build();
    showValues(true);
    bind();
}

// Creates and lays out the controls without values or connections to the settings; showValues and
// bind add those. Only the two dialog buttons are connected here.
void frmAnnouncement::build()
{
    auto* templates = new QGroupBox(u"Templates"_s, this);
    lblTemplates = new QLabel(
        u"One template a line, used in place of the two texts of the settings window. "
        "Placeholders: %1. A part in [ ] is left out when a placeholder in it has no value; "
        "{{ and }} write braces. For example:\nUnd jetzt kommt {artist}[ vom Album {album}] mit "
        "{title}"_s.arg(placeholderList()),
        templates);
    lblTemplates->setTextFormat(Qt::PlainText);
    lblTemplates->setWordWrap(true);
    txtTemplates = new QPlainTextEdit(templates);
    txtTemplates->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control instead of being typed into a template.
    txtTemplates->setTabChangesFocus(true);
    // At least five lines, asking for no more than it holds, so the whole window fits a
    // 768-pixel screen; it grows with the window.
    txtTemplates->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Five text lines plus the frame and the document margin, each counted at top and bottom. With
    // lines of 16 pixels, a frame of 1 and a margin of 4 that is 80 + 2 + 8 = 90 pixels.
    txtTemplates->setMinimumHeight(5 * txtTemplates->fontMetrics().lineSpacing() +
                                   2 * txtTemplates->frameWidth() +
                                   int(2 * txtTemplates->document()->documentMargin()));
    lblNoTemplates = new QLabel(u"With no template, the two texts of the settings window are "
                                "spoken, before the artist and before the title."_s,
                                templates);
    lblNoTemplates->setWordWrap(true);
    optInTurn = new QRadioButton(u"in &turn"_s, templates);
    optRandom = new QRadioButton(u"at &random"_s, templates);
    auto* order = new QButtonGroup(this);
    order->addButton(optInTurn);
    order->addButton(optRandom);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(u"Templates are used"_s, templates));
    orderRow->addWidget(optInTurn);
    orderRow->addWidget(optRandom);
    orderRow->addStretch();
    auto* templatesLayout = new QVBoxLayout(templates);
    templatesLayout->addWidget(lblTemplates);
    templatesLayout->addWidget(txtTemplates);
    templatesLayout->addWidget(lblNoTemplates);
    templatesLayout->addLayout(orderRow);

    auto* when = new QGroupBox(u"When to speak"_s, this);
    auto* grid = new QGridLayout(when);
    txtEvery = new QLineEdit(when);
    // Room for four digits, with 16 pixels more for the field's frame and inner margins.
    txtEvery->setMaximumWidth(fontMetrics().horizontalAdvance(u"0000"_s) + 16);
    auto* everyRow = new QHBoxLayout;
    everyRow->addWidget(txtEvery);
    everyRow->addWidget(new QLabel(u"track(s)"_s, when));
    everyRow->addStretch();
    auto* everyLabel = new QLabel(u"announce &every"_s, when);
    everyLabel->setBuddy(txtEvery);
    grid->addWidget(everyLabel, 0, 0);
    grid->addLayout(everyRow, 0, 1, 1, 2);
    chkTimeCall = new QCheckBox(u"time &call"_s, when);
    chkTimeCall->setToolTip(u"Spoken before the announcement at the first track after each full "
                            "hour; {time} is the time."_s);
    txtTimeCall = new QLineEdit(when);
    grid->addWidget(chkTimeCall, 1, 0);
    grid->addWidget(txtTimeCall, 1, 1, 1, 2);
    auto* stationLabel = new QLabel(u"&station ID"_s, when);
    txtStationId = new QLineEdit(when);
    txtStationId->setToolTip(u"A text to speak before the announcement, or a sound file to play "
                             "between two tracks; empty: none."_s);
    stationLabel->setBuddy(txtStationId);
    cmdBrowseStationId = new QPushButton(u"&Browse..."_s, when);
    grid->addWidget(stationLabel, 2, 0);
    grid->addWidget(txtStationId, 2, 1);
    grid->addWidget(cmdBrowseStationId, 2, 2);
    txtStationIdEvery = new QLineEdit(when);
    txtStationIdEvery->setMaximumWidth(txtEvery->maximumWidth());
    cboStationIdUnit = new QComboBox(when);
    // The order is relied on elsewhere: showValues and storeStationIdEvery take index 1 as
    // minutes.
    cboStationIdUnit->addItems({u"tracks"_s, u"minutes"_s});
    auto* stationEveryRow = new QHBoxLayout;
    auto* stationEveryLabel = new QLabel(u"e&very"_s, when);
    stationEveryLabel->setBuddy(txtStationIdEvery);
    stationEveryRow->addWidget(stationEveryLabel);
    stationEveryRow->addWidget(txtStationIdEvery);
    stationEveryRow->addWidget(cboStationIdUnit);
    stationEveryRow->addStretch();
    grid->addLayout(stationEveryRow, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* engine = new QGroupBox(u"Speech engine"_s, this);
    optBuiltIn = new QRadioButton(u"b&uilt in (espeak-ng)"_s, engine);
    optCommand = new QRadioButton(u"c&ommand:"_s, engine);
    auto* engines = new QButtonGroup(this);
    engines->addButton(optBuiltIn);
    engines->addButton(optCommand);
    txtCommand = new QLineEdit(engine);
    auto* commandHelp =
        new QLabel(u"{text} the text to speak, {voice} the voice's language, {out} the WAV file "
                   "the command writes. It runs without a shell."_s,
                   engine);
    commandHelp->setTextFormat(Qt::PlainText);
    commandHelp->setWordWrap(true);
    auto* engineLayout = new QGridLayout(engine);
    engineLayout->addWidget(optBuiltIn, 0, 0, 1, 2);
    engineLayout->addWidget(optCommand, 1, 0);
    engineLayout->addWidget(txtCommand, 1, 1);
    engineLayout->addWidget(commandHelp, 2, 1);
    engineLayout->setColumnStretch(1, 1);

    auto* record = new QGroupBox(u"Record the show"_s, this);
    chkRecord = new QCheckBox(u"record &into"_s, record);
    chkRecord->setToolTip(u"Each show started from stopped is written to one Ogg Vorbis or FLAC "
                          "file in this folder, named by its start, with a cue sheet of its "
                          "items."_s);
    txtRecordFolder = new QLineEdit(record);
    cmdBrowseRecordFolder = new QPushButton(u"Bro&wse..."_s, record);
    cboRecordFormat = new QComboBox(record);
    // The second argument is the value kept in the settings; the label is for display only, so it
    // can be reworded without touching stored setups.
    cboRecordFormat->addItem(u"Ogg Vorbis"_s, QString(SettingsDefaults::recordFormat));
    cboRecordFormat->addItem(u"FLAC"_s, QString(SettingsDefaults::recordFormatFlac));
    cboRecordFormat->setToolTip(u"Ogg Vorbis is small; FLAC keeps the show's sound as it was "
                                "heard, at some five times the size."_s);
    auto* formatLabel = new QLabel(u"&as"_s, record);
    formatLabel->setBuddy(cboRecordFormat);
    auto* recordLayout = new QHBoxLayout(record);
    recordLayout->addWidget(chkRecord);
    recordLayout->addWidget(txtRecordFolder, 1);
    recordLayout->addWidget(cmdBrowseRecordFolder);
    recordLayout->addWidget(formatLabel);
    recordLayout->addWidget(cboRecordFormat);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(u"&OK"_s, QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(u"Ca&ncel"_s, QDialogButtonBox::RejectRole);
    cmdOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmAnnouncement::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmAnnouncement::reject);

    auto* layout = new QVBoxLayout(this);
    // The only part with a stretch factor, so extra height goes to the templates.
    layout->addWidget(templates, 1);
    layout->addWidget(when);
    layout->addWidget(engine);
    layout->addWidget(record);
    layout->addWidget(buttons);
    // The help texts wrap: the window is as tall as they are at its width, whatever the font.
    constexpr int width = 560;
    // Never lower than 600 pixels: help texts that need 640 at this width give a window of 560 by
    // 640, while a need of 580 still gives 600.
    resize(width, std::max(600, layout->totalHeightForWidth(width)));
}

// Connects the controls to the settings. For the line edits the validator refuses a bad edit,
// inputRejected then explains it in a tool tip, and an accepted edit reaches the settings through
// textChanged or, for the time call, editingFinished.
void frmAnnouncement::bind()
{
    txtTemplates->installEventFilter(this);
    connect(txtTemplates, &QPlainTextEdit::textChanged, this, [this] {
        // An edited text counts as new, so a fault still in it is reported again at the next
        // check.
        m_toldTemplates.clear();
        lblNoTemplates->setVisible(txtTemplates->toPlainText().trimmed().isEmpty());
    });
    // Choosing "in turn" needs no connection of its own: it switches this button off, which sends
    // the same signal with false.
    connect(optRandom, &QRadioButton::toggled, this,
            [this](bool on) { m_settings.set(&SettingsValues::templatesRandom, on); });

    txtEvery->setValidator(wholeNumber(SettingsDefaults::announceEveryRange, txtEvery));
    txtEvery->installEventFilter(this);
    connect(txtEvery, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An unfinished count also raises textChanged; it is not stored, and the number in force
        // stays until the text is complete.
        if (txtEvery->hasAcceptableInput())
            m_settings.set(&SettingsValues::announceEvery, text);
    });
    connect(txtEvery, &QLineEdit::inputRejected, this, [this] {
        refuseKey(txtEvery, countRefusal(u"announcement"_s, SettingsDefaults::announceEveryRange) +
                                u"\nWith 1, every track is announced."_s);
    });

    txtTimeCall->setValidator(oneLine(txtTimeCall));
    connect(txtTimeCall, &QLineEdit::inputRejected, this,
            [this] { refuseKey(txtTimeCall, lineBreakRefusal); });
    connect(txtTimeCall, &QLineEdit::textChanged, this, [this] { m_toldTimeCall.clear(); });
    // Checked when the user finishes rather than at each key, since a half-typed placeholder would
    // be reported as a fault.
    connect(txtTimeCall, &QLineEdit::editingFinished, this, &frmAnnouncement::takeTimeCall);
    // Switching on offers the default text if the field is empty. Switching off stores an empty
    // time call but leaves the text in the greyed field, ready to be switched on again.
    connect(chkTimeCall, &QCheckBox::toggled, this, [this](bool on) {
        txtTimeCall->setEnabled(on);
        if (on && txtTimeCall->text().isEmpty())
            txtTimeCall->setText(SettingsDefaults::timeCall);
        takeTimeCall();
    });

    txtStationId->setValidator(oneLine(txtStationId));
    connect(txtStationId, &QLineEdit::inputRejected, this,
            [this] { refuseKey(txtStationId, lineBreakRefusal); });
    // Stored at each edit without a check, unlike the templates and the time call.
    connect(txtStationId, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.set(&SettingsValues::stationId, text); });
    connect(cmdBrowseStationId, &QPushButton::clicked, this, &frmAnnouncement::browseStationId);
    txtStationIdEvery->setValidator(
        wholeNumber(SettingsDefaults::stationIdEveryRange, txtStationIdEvery));
    txtStationIdEvery->installEventFilter(this);
    connect(txtStationIdEvery, &QLineEdit::inputRejected, this, [this] {
        refuseKey(txtStationIdEvery,
                  countRefusal(u"station ID"_s, SettingsDefaults::stationIdEveryRange) +
                      u"\nEmpty: never."_s);
    });
    connect(txtStationIdEvery, &QLineEdit::textChanged, this,
            &frmAnnouncement::storeStationIdEvery);
    // Count and unit are stored as one value, so a change of either writes both.
    connect(cboStationIdUnit, &QComboBox::currentIndexChanged, this,
            &frmAnnouncement::storeStationIdEvery);

    txtCommand->setValidator(oneLine(txtCommand));
    connect(txtCommand, &QLineEdit::inputRejected, this,
            [this] { refuseKey(txtCommand, lineBreakRefusal); });
    connect(txtCommand, &QLineEdit::textChanged, this, &frmAnnouncement::storeCommand);
    // Sent for both choices, as the two engine buttons exclude each other: picking the built-in
    // voice arrives here with false, and storeCommand then stores an empty command.
    connect(optCommand, &QRadioButton::toggled, this, [this](bool on) {
        txtCommand->setEnabled(on);
        storeCommand();
    });

    txtRecordFolder->setValidator(oneLine(txtRecordFolder));
    connect(txtRecordFolder, &QLineEdit::inputRejected, this,
            [this] { refuseKey(txtRecordFolder, lineBreakRefusal); });
    connect(txtRecordFolder, &QLineEdit::textChanged, this, &frmAnnouncement::storeRecordFolder);
    connect(chkRecord, &QCheckBox::toggled, this, [this](bool on) {
        // Turned on without a folder: the folder is asked for first.
        if (on && txtRecordFolder->text().trimmed().isEmpty())
            browseRecordFolder();
        // Also handles a folder dialog that was cancelled: with the folder still blank, this takes
        // the check mark off again.
        storeRecordFolder();
    });
    connect(cmdBrowseRecordFolder, &QPushButton::clicked, this,
            &frmAnnouncement::browseRecordFolder);
    connect(cboRecordFormat, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.set(&SettingsValues::recordFormat, cboRecordFormat->currentData().toString());
    });

    // The dialog's own writes may come back this way too, so showValues must leave a control alone
    // when nothing has changed for it.
    connect(&m_settings, &ShowSettings::changed, this, [this] { showValues(); });
}

// On opening every control shows its value; later only what changed elsewhere, so that a text
// the user is writing, or a command kept while the built-in voice speaks, stays.
void frmAnnouncement::showValues(bool opening)
{
    const SettingsValues v = m_settings.values();
    const QList<QObject*> controls{
        txtTemplates, optInTurn,    optRandom,         txtEvery,         chkTimeCall,
        txtTimeCall,  txtStationId, txtStationIdEvery, cboStationIdUnit, optBuiltIn,
        optCommand,   txtCommand,   chkRecord,         txtRecordFolder,  cboRecordFormat};
    // Blocks the signals of these controls until the method returns. Otherwise filling one control
    // would store a value while the others still show old ones.
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(controls.size());
    for (QObject* c : controls)
        blockers.emplace_back(c);

    // Compared with the list last shown or stored, not with the text in the field, so a change of
    // some other setting does not wipe out templates still being written.
    if (opening || v.templates != m_templates) {
        m_templates = v.templates;
        txtTemplates->setPlainText(v.templates.join(u'\n'));
    }
    // Set by hand, because the textChanged handler that normally does it is blocked here.
    lblNoTemplates->setVisible(txtTemplates->toPlainText().trimmed().isEmpty());
    (v.templatesRandom ? optRandom : optInTurn)->setChecked(true);
    // Compared with the field itself: an equal text keeps its cursor position, and an unfinished
    // count is replaced by the stored one, which eventFilter relies on.
    if (txtEvery->text() != v.announceEvery)
        txtEvery->setText(v.announceEvery);
    if (opening || v.timeCall != m_timeCall) {
        m_timeCall = v.timeCall;
        // An empty time call only clears the check mark and greys the field; the text last written
        // stays in it.
        if (!v.timeCall.isEmpty())
            txtTimeCall->setText(v.timeCall);
        chkTimeCall->setChecked(!v.timeCall.isEmpty());
        txtTimeCall->setEnabled(!v.timeCall.isEmpty());
    }
    if (txtStationId->text() != v.stationId)
        txtStationId->setText(v.stationId);
    // A trailing m marks minutes: 30m is shown as 30 with "minutes", a plain 5 as 5 with "tracks".
    // A value that SetupFormat cannot read is shown as it stands.
    const auto every = SetupFormat::stationIdEvery(v.stationIdEvery);
    const bool minutes = every && every->endsWith(u'm');
    const QString count = every ? (minutes ? every->chopped(1) : *every) : v.stationIdEvery;
    if (txtStationIdEvery->text() != count)
        txtStationIdEvery->setText(count);
    // Without a count the unit is left alone; otherwise picking "minutes" before typing a number
    // would jump back to "tracks".
    if (!count.isEmpty())
        cboStationIdUnit->setCurrentIndex(minutes ? 1 : 0);
    if (opening || v.speechCommand != m_command) {
        m_command = v.speechCommand;
        // An empty command means the built-in voice; the command last shown stays in the disabled
        // field.
        if (!v.speechCommand.isEmpty())
            txtCommand->setText(v.speechCommand);
        (v.speechCommand.isEmpty() ? optBuiltIn : optCommand)->setChecked(true);
        txtCommand->setEnabled(!v.speechCommand.isEmpty());
    }
    // Off keeps the folder shown, to turn it on again.
    if (!v.recordFolder.isEmpty() && txtRecordFolder->text() != v.recordFolder)
        txtRecordFolder->setText(v.recordFolder);
    chkRecord->setChecked(!v.recordFolder.isEmpty());
    // findData gives -1 for a format that is not in the list, and the first entry, Ogg Vorbis, is
    // then shown.
    cboRecordFormat->setCurrentIndex(std::max(0, cboRecordFormat->findData(v.recordFormat)));
}

// Watches the templates and the two count fields for the loss of focus. It acts before the field
// handles the event and then passes it on, so the field's own focus handling still runs.
bool frmAnnouncement::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        // When this event arrives, focusWidget() already names the control that gains the focus,
        // which is how a move to Cancel is recognised.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // A menu or another window the user turns to for a moment leaves the text as it is.
        // Cancel drops what is written without a word about it.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            QApplication::focusWidget() != cmdCancel) {
            if (watched == txtTemplates)
                takeTemplates();
            else
                showValues(); // a count left unfinished goes back to the one in force
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Stores the templates only if each line that is not blank passes the check. The first fault ends
// the search, is reported and leaves the stored list untouched; a field with nothing but blank
// lines stores an empty list.
bool frmAnnouncement::takeTemplates()
{
    const QString text = txtTemplates->toPlainText();
    const QStringList lines = text.split(u'\n');
    QStringList templates;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (lines.at(k).trimmed().isEmpty())
            continue;
        const QString fault = AnnouncementTemplate::check(lines.at(k));
        if (!fault.isEmpty()) {
            // Filling the three places in one call keeps a %2 in the user's own line from being
            // taken for a place to fill.
            tell(text,
                 u"Line %1 of the templates cannot be used:\n\n%2\n\n%3\n\nThe templates "
                 "in force stay as they were."_s.arg(QString::number(k + 1), lines.at(k), fault),
                 m_toldTemplates);
            return false;
        }
        // Kept as typed: the trimming above only tests for a blank line, so spaces at either end
        // survive.
        templates.append(lines.at(k));
    }
    // Noted before the write: if the write comes back through showValues, the lists are equal and
    // the user's text keeps its blank lines and cursor.
    m_templates = templates;
    m_settings.set(&SettingsValues::templates, templates);
    return true;
}

// Returns false only for a text with a fault, which leaves the stored time call as it was. With
// the box off it stores an empty one and ignores what the field holds.
bool frmAnnouncement::takeTimeCall()
{
    if (!chkTimeCall->isChecked()) {
        m_timeCall.clear();
        m_settings.set(&SettingsValues::timeCall, QString());
        return true;
    }
    const QString text = txtTimeCall->text();
    const QString fault = AnnouncementTemplate::check(text);
    if (!fault.isEmpty()) {
        tell(text,
             u"The time call cannot be used:\n\n%1\n\n%2\n\nThe time call in force stays as "
             "it was."_s.arg(text, fault),
             m_toldTimeCall);
        return false;
    }
    // An empty time call is none.
    m_timeCall = text;
    m_settings.set(&SettingsValues::timeCall, text);
    return true;
}

bool frmAnnouncement::takeTexts()
{
    // Both checks run in any case: a fault in the templates neither hides one in the time call nor
    // keeps a good time call from being stored.
    const bool templates = takeTemplates();
    return takeTimeCall() && templates;
}

// Reports a faulty text once. If leaving the field has already brought up the message, OK on the
// same text stays silent, though the check still fails and the dialog stays open.
void frmAnnouncement::tell(const QString& text, const QString& fault, QString& told)
{
    if (text == told)
        return;
    // Set before the message opens, so that a check running while it is shown finds the text
    // already reported.
    told = text;
    m_messages.warning(u"Announcement"_s, fault);
}

void frmAnnouncement::refuseKey(QLineEdit* edit, const QString& text)
{
    // Shown at the field's lower left corner. Unlike a message box, a tool tip does not interrupt
    // the typing.
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), text, edit);
}

// An empty count is stored as empty, meaning never; an unfinished one is not stored. Otherwise the
// unit is added to the number: 30 becomes 30m for minutes and stays 30 for tracks.
void frmAnnouncement::storeStationIdEvery()
{
    const QString count = txtStationIdEvery->text();
    if (count.isEmpty()) {
        m_settings.set(&SettingsValues::stationIdEvery, QString());
        return;
    }
    if (!txtStationIdEvery->hasAcceptableInput())
        return;
    m_settings.set(&SettingsValues::stationIdEvery,
                   count + (cboStationIdUnit->currentIndex() == 1 ? u"m"_s : QString()));
}

void frmAnnouncement::storeCommand()
{
    // m_command follows what is stored, so showValues does not take this write for a change from
    // elsewhere and select an engine anew.
    m_command = optCommand->isChecked() ? txtCommand->text() : QString();
    m_settings.set(&SettingsValues::speechCommand, m_command);
}

void frmAnnouncement::browseStationId()
{
    // Offers a single filter, made from the last audio type, with its patterns joined by spaces as
    // Qt's name filters expect.
    const AudioType& all = audioTypes().constLast();
    const QString path = m_dialogs.getOpenFileName(
        {u"Choose a sound file for the station ID..."_s, all.label, all.patterns.join(u' '), {}});
    // A cancelled dialog leaves the field as it is; a chosen path is stored through the field's
    // textChanged connection.
    if (!path.isEmpty())
        txtStationId->setText(path);
}

// Recording is on only with the box checked and a folder that is not blank. Off is stored as an
// empty folder, while the field keeps its text.
void frmAnnouncement::storeRecordFolder()
{
    const QString folder = txtRecordFolder->text();
    const bool on = chkRecord->isChecked() && !folder.trimmed().isEmpty();
    if (chkRecord->isChecked() != on) {
        // The check mark comes off silently; its toggled handler would otherwise run this method
        // again from within itself.
        const QSignalBlocker blocker(chkRecord);
        chkRecord->setChecked(on);
    }
    m_settings.set(&SettingsValues::recordFolder, on ? folder : QString());
}

// Picking a folder also switches recording on; cancelling changes nothing.
void frmAnnouncement::browseRecordFolder()
{
    const QString folder = m_dialogs.getExistingDirectory(u"Choose the folder to record into..."_s);
    if (folder.isEmpty())
        return;
    // With the box still off, the field's textChanged handler would store an empty folder first,
    // so the new text is set without a signal.
    const QSignalBlocker blocker(txtRecordFolder);
    txtRecordFolder->setText(folder);
    chkRecord->setChecked(true);
    // Called explicitly because toggled is not sent when the box was already checked.
    storeRecordFolder();
}

// A fault in the templates or the time call keeps the dialog open with the text still there to
// correct.
void frmAnnouncement::accept()
{
    if (takeTexts())
        QDialog::accept();
}

// Undoes what the dialog has already written. It starts from the current values and restores only
// the settings edited here, so changes made elsewhere meanwhile are kept; a setting edited here
// but missing from this list would survive Cancel. Escape and closing the window end here as well.
void frmAnnouncement::reject()
{
    SettingsValues v = m_settings.values();
    v.templates = m_opened.templates;
    v.templatesRandom = m_opened.templatesRandom;
    v.announceEvery = m_opened.announceEvery;
    v.timeCall = m_opened.timeCall;
    v.stationId = m_opened.stationId;
    v.stationIdEvery = m_opened.stationIdEvery;
    v.speechCommand = m_opened.speechCommand;
    v.recordFolder = m_opened.recordFolder;
    v.recordFormat = m_opened.recordFormat;
    // Written in one call, so the restored settings go back together rather than one by one.
    m_settings.setValues(v);
    QDialog::reject();
}
