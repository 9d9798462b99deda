#include "ui/frmSetup.h"

#include "ProgramInfo.h"
#include "locations/EntryFolder.h"
#include "platform/NamedFont.h"
#include "platform/Twips.h"
#include "player/AsRunCsv.h"
#include "player/ShowState.h"
#include "playlist/PlaylistFileCommands.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRules.h"
#include "settings/PronunciationFile.h"
#include "settings/SettingsDefaults.h"
#include "settings/SetupFileCommands.h"
#include "settings/ShowSettings.h"
#include "ui/DialogControls.h"
#include "ui/ElidedComboBox.h"
#include "ui/FadeUpDuration.h"
#include "ui/IPlayerWindow.h"
#include "ui/MediaIcons.h"
#include "ui/NumberValidator.h"
#include "ui/PlaylistOrder.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessages.h"
#include "ui/SetupLinks.h"
#include "ui/frmAnnouncement.h"
#include "ui/frmAsRun.h"
#include "ui/frmBrowse.h"
#include "ui/frmPronunciations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace DialogControls;

namespace {

// What a number field says when it refuses a key, in lines short enough for a tooltip.
QString refusalText(const QString& name, SettingsNumbers::Range range)
{
    return u"The %1 takes numbers %2,\nwith at most %3 decimals after a point or a comma."_s
        .arg(name, SettingsNumbers::rangeText(range))
        .arg(SettingsNumbers::decimals);
}

} // namespace

frmSetup::frmSetup(IPlayerWindow& player, const ShowState& state, PlaylistModel& playlist,
                   PlaylistModel& jingles, ShowSettings& settings, EntryFolder& folder,
                   QWidget* parent, bool readPronunciations)
    : QDialog(parent), m_player(player), m_state(state), m_playlist(playlist), m_jingles(jingles),
      m_settings(settings), m_folder(folder), m_ownMessages(std::make_unique<QtMessages>(this)),
      m_ownDialogs(std::make_unique<QtFileDialogs>(this)),
      m_asRunFolder(AsRunCsv::standardFolder()), m_messages(m_ownMessages.get()),
      m_dialogs(m_ownDialogs.get()),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    // Closing this window only hides it; it must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(namedFont(u"MS Sans Serif"_s, 8.25));
    m_playlist.setNotAnnouncedIcon(
        MediaIcons::icon(MediaIcons::Symbol::Muted, palette().color(QPalette::Text)));
    buildPlaylistControls();
    buildValueControls();
    buildLevelControls();
    buildTextControls();
    buildVoiceControls();
    m_links = new SetupLinks(
        *this, [this] { m_player.aboutbox(); }, [this] { openWebSite(); });
    lblLogo1 = m_links->lblLogo1;
    lblLogo2 = m_links->lblLogo2;
    lblCredit1 = m_links->lblCredit1;
    lblCredit2 = m_links->lblCredit2;
    lblWeb = m_links->lblWeb;
    wireCommands();
    bindValues();
    if (readPronunciations)
        loadPronunciations();
    FullSet();
}

frmSetup::~frmSetup() = default;

void frmSetup::buildPlaylistControls()
{
    fraPL = new QGroupBox(u"Edit Playlist"_s, this);
    fraPL->setGeometry(twipsRect(120, 120, 5655, 3135));
    cmdAdd = button(fraPL, u"&Add"_s, twipsRect(4680, 240, 855, 495));
    cmdAdd->setToolTip(u"Allows you to add one or more files."_s);
    cmdDel = button(fraPL, u"&Remove"_s, twipsRect(4680, 720, 855, 495));
    cmdDel->setToolTip(u"Removes the selected file from the playlist."_s);
    cmdCL = button(fraPL, u"&ClearList"_s, twipsRect(4680, 1200, 855, 495));
    cmdCL->setToolTip(u"Clears the whole playlist."_s);
    cmdOpenPL = button(fraPL, u"&Load PL"_s, twipsRect(4680, 2040, 855, 495));
    cmdOpenPL->setToolTip(
        u"Allows you to load a playlist from an M3U file (extended or simple format)."_s);
    cmdSavePL = button(fraPL, u"&Save PL"_s, twipsRect(4680, 2520, 855, 495));
    cmdSavePL->setToolTip(u"Allows you to save the playlist to an M3U file (extended format)."_s);

    // The list lies on the window itself, over the frame.
    lstPL = listView(this, m_playlist, twipsRect(240, 360, 4455, 2790));
    lstPL->raise();
    new PlaylistOrder(*lstPL, m_playlist, this);
    mnuPL = new QMenu(this);
    mnuNotAnnounced = mnuPL->addAction(u"not announced"_s);
    mnuNotAnnounced->setCheckable(true);
    connect(mnuNotAnnounced, &QAction::triggered, this,
            [this](bool on) { m_playlist.setAnnounced(m_playlist.selected(), !on); });
    lstPL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstPL, &QWidget::customContextMenuRequested, this, &frmSetup::showPlaylistMenu);
    connect(lstPL, &QAbstractItemView::doubleClicked, this,
            [this] { Q_EMIT lstPLDoubleClicked(); });

    fraJingles = new QGroupBox(u"Jingles to cycle through between tracks"_s, this);
    fraJingles->setGeometry(twipsRect(120, 3360, 5655, 1815));
    lstJingles = listView(fraJingles, m_jingles, twipsRect(120, 240, 4455, 1425));
    cmdAddJingle = button(fraJingles, u"A&dd"_s, twipsRect(4680, 240, 855, 495));
    cmdAddJingle->setToolTip(u"Allows you to add one or more jingles."_s);
    cmdDelJingle = button(fraJingles, u"R&emove"_s, twipsRect(4680, 720, 855, 495));
    cmdDelJingle->setToolTip(u"Removes the selected jingle."_s);
    cmdCLJingle = button(fraJingles, u"Clea&rList"_s, twipsRect(4680, 1200, 855, 495));
    cmdCLJingle->setToolTip(u"Clears the whole list of jingles."_s);

    // In the playlist's frame, right of its caption, above its buttons.
    cmdAsRun = button(fraPL, u"As-run lo&g..."_s, twipsRect(3840, 0, 1695, 240));
    cmdAsRun->setToolTip(u"Whether what aired is logged, and the log's export."_s);
}

void frmSetup::buildValueControls()
{
    fraTimes = new QGroupBox(u"Times and Levels"_s, this);
    fraTimes->setGeometry(twipsRect(5880, 120, 1815, 3615));
    Label3 = label(fraTimes, u"crossfade time (sec):"_s, twipsRect(120, 360, 1455, 255));
    cmdCrossDef = button(fraTimes, u"def."_s, twipsRect(120, 600, 495, 255));
    txtCross = field(fraTimes, twipsRect(720, 600, 855, 285));
    Label4 = label(fraTimes, u"start next after jingle running for... (sec):"_s,
                   twipsRect(120, 1140, 1575, 495));
    cmdStartNextDef = button(fraTimes, u"def."_s, twipsRect(120, 1620, 495, 255));
    txtJingle = field(fraTimes, twipsRect(720, 1620, 855, 285));
    // Under the crossfade time; the jingle's row makes room for it.
    chkCross = new QCheckBox(u"crossfade"_s, fraTimes);
    chkCross->setGeometry(twipsRect(120, 885, 1575, 240));
    chkCross->setToolTip(u"Lets each track fade out while the next one starts."_s);
    Label5 = label(fraTimes, u"fade up time (sec):"_s, twipsRect(120, 1920, 1455, 255));
    cmdDefFadeUpTime = button(fraTimes, u"def."_s, twipsRect(120, 2160, 495, 255));
    txtFadeUp = field(fraTimes, twipsRect(720, 2160, 855, 285));
    // Under the fade-up time; the gain's label gives up its spare lower part for it.
    lblFadeUpTakes = label(fraTimes, QString(), twipsRect(120, 2460, 1575, 240));
    lblFadeUpTakes->setToolTip(
        u"How long the music takes to come back up after the announcement."_s);
    Label6 =
        label(fraTimes, u"gain reduction while speaking (dB):"_s, twipsRect(120, 2700, 1455, 420));
    cmdDefGain = button(fraTimes, u"def."_s, twipsRect(120, 3120, 495, 255));
    txtGain = field(fraTimes, twipsRect(720, 3120, 855, 285));
    for (QPushButton* def : {cmdCrossDef, cmdStartNextDef, cmdDefFadeUpTime, cmdDefGain})
        def->setToolTip(u"Sets the value to its default."_s);
}

// Below the logo, above the voice.
void frmSetup::buildLevelControls()
{
    chkLevel = new QCheckBox(u"level tracks to"_s, this);
    chkLevel->setGeometry(twipsRect(5880, 4920, 1815, 240));
    chkLevel->setToolTip(u"Plays every track and jingle at the one loudness below."_s);
    cmdLoudnessDef = button(this, u"def."_s, twipsRect(5880, 5175, 495, 255));
    txtLoudness = field(this, twipsRect(6480, 5160, 600, 285));
    txtLoudness->setToolTip(u"The loudness every track is leveled to, in LUFS."_s);
    lblLoudnessUnit = label(this, u"LUFS"_s, twipsRect(7140, 5190, 555, 255));
    lblVoiceLevel = label(this, u"voice level (dB):"_s, twipsRect(5880, 5865, 1815, 240));
    cmdVoiceLevelDef = button(this, u"def."_s, twipsRect(5880, 6120, 495, 255));
    txtVoiceLevel = field(this, twipsRect(6480, 6105, 600, 285));
    txtVoiceLevel->setToolTip(u"Raises or lowers the voice: over the music when tracks are "
                              "leveled, else over its own level."_s);
    for (QPushButton* def : {cmdLoudnessDef, cmdVoiceLevelDef})
        def->setToolTip(u"Sets the value to its default."_s);
}

void frmSetup::buildTextControls()
{
    fraText = new QGroupBox(u"Text to speak between tracks"_s, this);
    fraText->setGeometry(twipsRect(120, 5280, 5655, 1215));
    txt1 = field(fraText, twipsRect(120, 256, 3255, 350));
    txt1->setToolTip(u"The text you enter here is spoken before the artist of the song."_s);
    Label1 = label(fraText, u"... <Artist> ..."_s, twipsRect(3600, 350, 1695, 255));
    txt2 = field(fraText, twipsRect(120, 740, 3255, 350));
    txt2->setToolTip(u"The text you enter here is spoken before the title of the song."_s);
    Label2 = label(fraText, u"... <Song Title> !"_s, twipsRect(3600, 800, 1695, 255));
    for (QLabel* bold : {Label1, Label2}) {
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
        bold->setTextFormat(Qt::PlainText);
    }

    // Under the phrases it speaks, between the window's buttons.
    cmdTestVoice = button(this, u"Test voice"_s, twipsRect(1440, 6720, 1215, 375));
    cmdTestVoice->setToolTip(
        u"Speaks the two texts with the selected track, or a sample; again to silence it."_s);
    // In the texts' frame, right of its caption, above the labels of the two texts.
    cmdAnnouncement = button(fraText, u"Announce&ment..."_s, twipsRect(3600, 0, 1695, 255));
    cmdAnnouncement->setToolTip(
        u"Templates, when to speak and the speech engine of the announcement."_s);

    cmdOK = button(this, u"&OK"_s, twipsRect(120, 6720, 1215, 375));
    cmdOK->setDefault(true);
    cmdSaveSet = button(this, u"Sa&ve Setup..."_s, twipsRect(2760, 6720, 1455, 375));
    cmdSaveSet->setToolTip(
        u"Allows you to save all the settings on this dialog (including the playlist)."_s);
    cmdLoadSet = button(this, u"Load Se&tup..."_s, twipsRect(4320, 6720, 1455, 375));
    cmdLoadSet->setToolTip(u"Allows you to load a previously saved setup."_s);
    // Below the window's lower edge: only Esc reaches it.
    cmdCancel = button(this, u"Ca&ncel"_s, twipsRect(1440, 10000, 1215, 375));
}

void frmSetup::buildVoiceControls()
{
    lblVoice = new QLabel(u"Voice:"_s, this);
    lblVoice->setGeometry(twipsRect(5880, 5535, 465, 255));
    auto* voiceBox = new ElidedComboBox(this);
    cboVoice = voiceBox;
    cboVoice->setGeometry(twipsRect(6360, 5505, 1335, 315));
    for (const Voice& v : m_settings.voices())
        cboVoice->addItem(v.name, v.language);
    // Long names do not fit the box: the list shows them whole, the tooltip the chosen one.
    cboVoice->view()->setFont(cboVoice->font());
    cboVoice->view()->setMinimumWidth(voiceBox->listWidth());
    lblVoice->setBuddy(cboVoice);
    cmdPronunciations = new QPushButton(u"Pronunciations..."_s, this);
    cmdPronunciations->setGeometry(twipsRect(5880, 6450, 1815, 300));
    cmdPronunciations->setToolTip(u"Edits how names are spoken."_s);
}

void frmSetup::wireCommands()
{
    connect(cmdAdd, &QPushButton::clicked, this, [this] { browse(m_playlist); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { m_playlist.removeSelected(); });
    connect(cmdCL, &QPushButton::clicked, this, [this] { m_playlist.clear(); });
    connect(cmdOpenPL, &QPushButton::clicked, this, [this] {
        PlaylistFileCommands(m_playlist, m_settings, *m_dialogs, *m_messages).loadPlaylist();
    });
    connect(cmdSavePL, &QPushButton::clicked, this, [this] {
        PlaylistFileCommands(m_playlist, m_settings, *m_dialogs, *m_messages).savePlaylist();
    });
    connect(cmdSaveSet, &QPushButton::clicked, this, [this] {
        SetupFileCommands(m_playlist, m_settings, m_folder, *m_dialogs, *m_messages).saveSetup();
    });
    connect(cmdLoadSet, &QPushButton::clicked, this, [this] {
        SetupFileCommands(m_playlist, m_settings, m_folder, *m_dialogs, *m_messages).loadSetup();
    });
    const QList<std::pair<QPushButton*, QString SettingsValues::*>> defaults{
        {cmdDefFadeUpTime, &SettingsValues::fadeUp},
        {cmdDefGain, &SettingsValues::gain},
        {cmdCrossDef, &SettingsValues::cross},
        {cmdStartNextDef, &SettingsValues::jingle},
        {cmdLoudnessDef, &SettingsValues::loudnessTarget},
        {cmdVoiceLevelDef, &SettingsValues::voiceLevel}};
    for (const auto& [def, field] : defaults)
        connect(def, &QPushButton::clicked, this,
                [this, field = field] { m_settings.resetValue(field); });
    connect(cmdAddJingle, &QPushButton::clicked, this, [this] { browse(m_jingles); });
    connect(cmdDelJingle, &QPushButton::clicked, this, [this] { m_jingles.removeSelected(); });
    connect(cmdCLJingle, &QPushButton::clicked, this, [this] { m_jingles.clear(); });
    connect(cmdPronunciations, &QPushButton::clicked, this, [this] { editPronunciations(); });
    connect(cmdAnnouncement, &QPushButton::clicked, this, [this] { editAnnouncement(); });
    connect(cmdAsRun, &QPushButton::clicked, this, [this] { editAsRun(); });
    for (QPushButton* close : {cmdOK, cmdCancel})
        connect(close, &QPushButton::clicked, this, [this] {
            // Enter and Esc leave the focus in a field: a number left unfinished goes back.
            showValues();
            hide();
            closeTransition();
        });
    connect(&m_playlist, &PlaylistModel::refused, this, [this](qsizetype left, qsizetype offered) {
        m_messages->warning(u"Playlist full"_s, playlistFullText(left, offered));
    });
}

QList<std::pair<QLineEdit*, QString SettingsValues::*>> frmSetup::valueFields() const
{
    QList<std::pair<QLineEdit*, QString SettingsValues::*>> fields{{txt1, &SettingsValues::text1},
                                                                   {txt2, &SettingsValues::text2}};
    for (const NumberField& f : numberFields())
        fields.append({f.edit, f.value});
    return fields;
}

QList<frmSetup::NumberField> frmSetup::numberFields() const
{
    using namespace SettingsDefaults;
    return {{txtCross, &SettingsValues::cross, crossRange, u"crossfade time (sec)"_s},
            {txtJingle, &SettingsValues::jingle, startNextRange,
             u"start next after jingle running for... (sec)"_s},
            {txtFadeUp, &SettingsValues::fadeUp, fadeUpRange, u"fade up time (sec)"_s},
            {txtGain, &SettingsValues::gain, gainRange, u"gain reduction while speaking (dB)"_s},
            {txtLoudness, &SettingsValues::loudnessTarget, loudnessTargetRange,
             u"loudness target (LUFS)"_s},
            {txtVoiceLevel, &SettingsValues::voiceLevel, voiceLevelRange, u"voice level (dB)"_s}};
}

// Each control writes what the user enters into the values at once; what changes the values
// elsewhere (Load Setup, a "def." button) shows in the controls.
void frmSetup::bindValues()
{
    bindNumbers();
    showValues();
    for (const auto& [edit, field] : valueFields())
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit = edit, field = field](const QString& text) {
                    // A number on its way is not taken yet: the show goes on with the last one.
                    if (edit->hasAcceptableInput())
                        m_settings.set(field, text);
                });
    connect(chkCross, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.set(&SettingsValues::crossfade, on); });
    connect(chkLevel, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.set(&SettingsValues::levelTracks, on); });
    connect(cboVoice, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.set(&SettingsValues::voice, cboVoice->currentData().toString());
        cboVoice->setToolTip(cboVoice->currentText());
    });
    connect(&m_settings, &ShowSettings::changed, this, &frmSetup::showValues);
}

// A number field takes only what its range allows as the user types, and says so when it
// refuses a key. A setup file's value outside the range is still shown as it was loaded.
void frmSetup::bindNumbers()
{
    for (const NumberField& f : numberFields()) {
        f.edit->setValidator(new NumberValidator(f.range, f.edit));
        f.edit->installEventFilter(this);
        connect(f.edit, &QLineEdit::inputRejected, this, [this, f] { refuse(f); });
    }
}

void frmSetup::refuse(const NumberField& field)
{
    QString text = refusalText(field.name, field.range);
    if (field.edit == txtFadeUp)
        text += u"\n%1 is the longest time that fades up: from 200/77 s on,\nthe music would "
                "stay lowered."_s.arg(QString::number(field.range.highest));
    QToolTip::showText(field.edit->mapToGlobal(QPoint(0, field.edit->height())), text, field.edit);
}

bool frmSetup::eventFilter(QObject* watched, QEvent* e)
{
    // A number left unfinished goes back to the one in force; a menu or another window the
    // user turns to for a moment leaves it to be finished.
    if (e->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            showValues();
    }
    return QDialog::eventFilter(watched, e);
}

void frmSetup::showValues()
{
    const SettingsValues v = m_settings.values();
    for (const auto& [edit, field] : valueFields()) {
        if (edit->text() != v.*field)
            edit->setText(v.*field);
    }
    lblFadeUpTakes->setText(FadeUpDuration::text(v.gain, v.fadeUp));
    chkCross->setChecked(v.crossfade);
    chkLevel->setChecked(v.levelTracks);
    cboVoice->setCurrentIndex(cboVoice->findData(v.voice));
    cboVoice->setToolTip(cboVoice->currentText());
}

void frmSetup::loadPronunciations()
{
    const PronunciationFile::Loaded loaded = PronunciationFile::load(PronunciationFile::path());
    m_settings.setPronunciations(loaded.parsed.pairs, loaded.parsed.cleanUps);
    const QString malformed = PronunciationFile::malformedText(loaded.parsed);
    // Told once the window is up, and through the messages the owner may have set by then.
    if (!malformed.isEmpty())
        QTimer::singleShot(
            0, this, [this, malformed] { m_messages->warning(u"Pronunciations"_s, malformed); });
}

void frmSetup::editPronunciations()
{
    frmPronunciations editor(PronunciationFile::path(), *m_messages, this);
    if (editor.exec() == QDialog::Accepted)
        m_settings.setPronunciations(editor.pairs(), editor.cleanUps());
}

void frmSetup::editAnnouncement()
{
    frmAnnouncement editor(m_settings, *m_messages, *m_dialogs, this);
    editor.exec();
}

void frmSetup::editAsRun()
{
    frmAsRun editor(m_settings, *m_messages, *m_dialogs, m_asRunFolder, QDate::currentDate(), this);
    editor.exec();
}

QString frmSetup::webAddress()
{
    return ProgramInfo::webAddress;
}

void frmSetup::FullSet()
{
    m_playlist.select(m_state.i());
    // The file dialogs always ask before overwriting and show no read-only box: nothing to set.

    const QList<QPushButton*> plButtons{cmdAdd, cmdDel, cmdCL, cmdOpenPL, cmdSavePL};
    BorderStyle style = DialogBorder;
    QSize outer(twips(7935), twips(7630));
    QString caption = u"Settings"_s;
    QString frameCaption = u"Edit Playlist"_s;
    QRect frame = twipsRect(120, 120, 5655, 3135);
    QRect list = twipsRect(240, 360, 4455, 2790);
    int buttonLeft = twips(4680);
    bool timesVisible = true;

    if (PLOnly) {
        style = ToolBorder;
        outer = {m_player.playerFrame().width(), twips(3600)};
        caption = u"   Playlist"_s;
        frameCaption.clear();
        frame = twipsRect(120 - 20, 120 - 100, 5655 + 450, 3135);
        list = twipsRect(240 - 20, 360 - 100, 4455 + 450, 2790);
        buttonLeft = twips(4680 + 450);
        timesVisible = false;
    }

    // The border is set once, for the final mode: changing it hides a shown window.
    setBorderStyle(style);
    setOuterSize(outer.width(), outer.height());
    setWindowTitle(caption);
    fraTimes->setVisible(timesVisible);
    // Below the list, but with no window frame the playlist window would show its top edge.
    fraJingles->setVisible(timesVisible);
    cmdAsRun->setVisible(timesVisible);
    fraPL->setTitle(frameCaption);
    fraPL->setGeometry(frame);
    lstPL->setGeometry(list);
    for (QPushButton* b : plButtons)
        b->move(buttonLeft, b->y());

    if (PLOnly) {
        // The playlist window has no owner.
        if (QWindow* handle = windowHandle())
            handle->setTransientParent(nullptr);
        m_player.setPlToggle(true);
    }
}

void frmSetup::setBorderStyle(BorderStyle style)
{
    // No close box in either mode; the tool window stays out of the task bar.
    const Qt::WindowFlags flags = (style == ToolBorder ? Qt::Tool : Qt::Dialog) |
                                  Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    m_borderStyle = style;
    if (windowFlags() != flags)
        setWindowFlags(flags);
}

void frmSetup::setOuterSize(int width, int height)
{
    m_layoutOuter = {width, height};
    m_layoutFrame = frameGeometry().size() - size();
    const QSize client(std::max(0, width - m_layoutFrame.width()),
                       std::max(0, height - m_layoutFrame.height()));
    if (m_borderStyle == DialogBorder) {
        setFixedSize(client);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    }
    m_layoutClient = size();
}

void frmSetup::setOuterHeight(int height)
{
    setOuterSize(m_layoutOuter.width(), height);
}

bool frmSetup::event(QEvent* e)
{
    const bool handled = QDialog::event(e);
    // The window manager reports the frame only after the window is shown: give the layout's
    // outer size again then, unless someone has resized the window since.
    if ((e->type() == QEvent::Show || e->type() == QEvent::Move) && size() == m_layoutClient &&
        frameGeometry().size() - size() != m_layoutFrame)
        setOuterSize(m_layoutOuter.width(), m_layoutOuter.height());
    return handled;
}

void frmSetup::Set()
{
    // The window menu can ask again while the dialog is already open.
    if (m_inSet)
        return;
    m_inSet = true;
    const QPoint place = pos();
    hide();
    move(m_player.playerFrame().topLeft() + QPoint(twips(800), twips(800)));
    PLOnly = false;
    FullSet();

    winId();
    if (QWidget* owner = m_player.playerWidget())
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    // exec() makes the window application modal until it returns, which it does as soon as
    // OK, Cancel or Esc has hidden the window.
    exec();

    if (m_player.plToggle()) {
        FullSet();
        hide();
        showModeless();
    } else if (QWindow* handle = windowHandle()) {
        handle->setTransientParent(nullptr);
    }
    move(place);
    m_inSet = false;
}

void frmSetup::closeTransition()
{
    if (PLOnly) {
        PLOnly = false;
        m_player.setPlToggle(false);
        return;
    }
    if (m_player.plToggle()) {
        PLOnly = true;
        FullSet();
        hide();
        showModeless();
        FullSet();
    }
}

void frmSetup::showModeless()
{
    // Called while hidden: a shown window cannot leave its modality behind.
    setWindowModality(Qt::NonModal);
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(nullptr);
    show();
    // As the dialog it replaces, it takes the keyboard: Esc and Enter close it, not the player.
    activateWindow();
}

void frmSetup::reject()
{
    cmdCancel->click();
}

void frmSetup::showPlaylistMenu(const QPoint& at)
{
    const QModelIndex entry = lstPL->indexAt(at);
    if (!entry.isValid())
        return;
    m_playlist.select(entry.row());
    mnuNotAnnounced->setChecked(!m_playlist.announced(entry.row()));
    mnuPL->popup(lstPL->viewport()->mapToGlobal(at));
}

// The file browser adds to the playlist or to the jingles, and sets Pfad on OK.
void frmSetup::browse(PlaylistModel& into)
{
    QString folder = m_settings.browseFolder();
    frmBrowse browser(
        folder, m_folder.path(),
        [&into](const QList<PlaylistEntry>& e) { return into.appendEntries(e); }, this);
    browser.exec();
    m_settings.setBrowseFolder(folder);
}

void frmSetup::setMessages(IMessages& messages)
{
    m_messages = &messages;
}

void frmSetup::setFileDialogs(IFileDialogs& dialogs)
{
    m_dialogs = &dialogs;
}

void frmSetup::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    m_openUrl = std::move(opener);
}

void frmSetup::openWebSite()
{
    // A failure to start the desktop's handler leaves everything as it was.
    if (m_openUrl)
        m_openUrl(QUrl(webAddress()));
}
