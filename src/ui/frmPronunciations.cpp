/*
 * Edits the pronunciation file in a dialog whose contents come from one load in the constructor.
 * That load splits the file in two: the clean-up rules become ticks in the boxes, and the
 * remaining text goes into the editor. save() joins the two again, writes the result and parses
 * that same text into the members behind pairs() and cleanUps(). Those members are filled only by
 * a successful save(), so the caller reads them after exec() has returned Accepted.
 */
#include "ui/frmPronunciations.h"

#include "platform/IMessages.h"
#include "settings/PronunciationFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An example the help text must not break inside: no-break spaces, and a word joiner after
// each slash.
QString unbroken(QString example)
{
    return example.replace(u' ', QChar(0x00A0)).replace(u"/"_s, u"/\u2060"_s);
}

} // namespace

frmPronunciations::frmPronunciations(const QString& filePath, IMessages& messages, QWidget* parent)
    : QDialog(parent), m_path(filePath), m_messages(messages)
{
    setWindowTitle(u"Pronunciations"_s);
    lblHint =
        new QLabel(u"One %1 pair a line, for example %2. Lines beginning with # are "
                   "comments. Written forms match whole words, without regard to case."_s.arg(
                       unbroken(u"\"written = spoken\""_s), unbroken(u"\"AC/DC = A C D C\""_s)),
                   this);
    // Fixed as plain text so that QLabel does not guess the format from the content.
    lblHint->setTextFormat(Qt::PlainText);
    lblHint->setWordWrap(true);
    chkDropRemarks = new QCheckBox(u"Leave out remarks such as \"(Remastered 2011)\", \"[Live]\", "
                                   "\"- Radio Edit\""_s,
                                   this);
    chkDropRemarks->setToolTip(
        u"Bracketed or dashed parts that hold one of: remaster, remastered, live, edit, version, "
        "mono, stereo, bonus, demo, explicit, deluxe, edition, anniversary, mix."_s);
    chkDropTrackNumbers = new QCheckBox(
        u"Leave out track numbers before the name (\"01 - \", \"1. \", \"01 \")"_s, this);
    chkUnderscoreAsSpace = new QCheckBox(u"Read \"_\" as a space"_s, this);
    chkFeaturing = new QCheckBox(u"Read \"feat.\" and \"ft.\" as \"featuring\""_s, this);
    txtList = new QPlainTextEdit(this);
    txtList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtList->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(this);
    cmdSave = buttons->addButton(u"&Save"_s, QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(u"Ca&ncel"_s, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    // switches() returns the member pointers as they are now, so all four boxes must exist before
    // this loop.
    for (QCheckBox* box : switches())
        layout->addWidget(box);
    layout->addWidget(lblHint);
    layout->addWidget(txtList);
    layout->addWidget(buttons);
    resize(460, 400);

    // The dialog closes only when save() returns true; after a failed write it stays open with the
    // user's text.
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Loaded last, because both outcomes work on widgets built above.
    const PronunciationFile::Loaded loaded = PronunciationFile::load(m_path);
    if (!loaded.ok) {
        txtList->setReadOnly(true);
        for (QCheckBox* box : switches())
            box->setEnabled(false);
        cmdSave->setEnabled(false);
        // Both values go into a single arg() call, which fills the places in one pass: a path that
        // itself contains "%2" is shown unchanged.
        m_messages.warning(u"Pronunciations"_s,
                           u"The pronunciation list\n\n\"%1\"\n\ncould not be read: %2\n\nIt "
                           "is shown empty and cannot be saved, so the file stays as it is."_s.arg(
                               QDir::toNativeSeparators(m_path), loaded.error));
        return;
    }
    txtList->setPlainText(Pronunciations::withoutRules(loaded.text));
    const QList<QCheckBox*> boxes = switches();
    // Box k stands for rule k, so switches() must keep the order of NameCleanUp::all and must not
    // be longer than it.
    for (qsizetype k = 0; k < boxes.size(); ++k)
        boxes.at(k)->setChecked(loaded.parsed.cleanUps & NameCleanUp::all.at(k).rule);
}

QList<QCheckBox*> frmPronunciations::switches() const
{
    return {chkDropRemarks, chkDropTrackNumbers, chkUnderscoreAsSpace, chkFeaturing};
}

bool frmPronunciations::save()
{
    // Starts with no rule set: ticking only the first and third boxes yields exactly the rules at
    // 0 and 2.
    NameCleanUp::Rules rules;
    const QList<QCheckBox*> boxes = switches();
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        if (boxes.at(k)->isChecked())
            rules |= NameCleanUp::all.at(k).rule;
    }
    const QString text = Pronunciations::withRules(txtList->toPlainText(), rules);
    const QString error = PronunciationFile::save(m_path, text);
    // An empty error text means the write succeeded.
    if (!error.isEmpty()) {
        m_messages.warning(u"Pronunciations"_s,
                           u"The pronunciation list could not be saved to\n\n\"%1\"\n\n%2"_s.arg(
                               QDir::toNativeSeparators(m_path), error));
        return false;
    }
    // Parsed only after the write, so a failure leaves the previous pairs and rules in place.
    const Pronunciations::Parsed parsed = Pronunciations::parse(text);
    m_pairs = parsed.pairs;
    m_cleanUps = parsed.cleanUps;
    const QString malformed = PronunciationFile::malformedText(parsed);
    // Malformed lines are already in the file by now; they cause a message but not a false result.
    if (!malformed.isEmpty())
        m_messages.warning(u"Pronunciations"_s, malformed);
    return true;
}
