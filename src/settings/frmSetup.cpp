/*
 * Builds one window that serves in two modes, chosen by PLOnly: the full settings dialog, which
 * Set() runs modally, and a playlist tool window shown modeless. FullSet() lays the window out for
 * the current mode, and closeTransition() changes over when a closing button is clicked. The
 * playlist is held in two halves, the paths in playlist and the rows of lstPL, which must keep the
 * same length and order. Times, levels and phrases live in the text of their fields, where the
 * getters read them at each call.
 */
#include "settings/frmSetup.h"

#include "ProgramInfo.h"
#include "platform/SpeechEngine.h"
#include "platform/Twips.h"
#include "playlist/PlaylistFileCommands.h"
#include "playlist/PlaylistRules.h"
#include "playlist/QtFileDialogs.h"
#include "playlist/QtMessages.h"
#include "playlist/frmBrowse.h"
#include "settings/IPlayerWindow.h"
#include "settings/JingleList.h"
#include "settings/PlaylistOrder.h"
#include "settings/PronunciationFile.h"
#include "settings/SetupFileCommands.h"
#include "settings/frmPronunciations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Takes left, top, width and height, not two corners; all layout figures below are given this way.
QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

QFont namedFont(const QString& family, qreal points, bool bold = false, bool italic = false,
                bool underline = false)
{
    QFont font(family);
    // Where the classic dialog face is missing, its metric twin keeps the texts in their places
    // (fontconfig would pick a wider face).
    if (family == u"MS Sans Serif"_s)
        font.setFamilies({family, u"Liberation Sans"_s, u"Arial"_s});
    // The fractional setter is needed: a whole-number point size could not hold 8.25.
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// Works on a copy of the label's own palette, so that its other colours stay as they are.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Narrows a label's face a little where the substituted face would wrap its text past the
// label's lower edge.
void fitText(QLabel* label)
{
    QFont font = label->font();
    // The text is wrapped at the label's width in a box far taller than needed, so the height
    // measured is the one the wrapped text really takes.
    const auto fits = [label](const QFont& f) {
        return QFontMetrics(f)
                   .boundingRect(QRect(QPoint(), QSize(label->width(), 10000)), Qt::TextWordWrap,
                                 label->text())
                   .height() <= label->height();
    };
    // The first pass sets 100, the normal width, and each further one takes off 4, down to 80. A
    // text that first fits at 92 thus takes three passes: 100, 96, 92. One that does not fit even
    // at 80 stays at 80.
    for (int stretch = 100; stretch >= 80 && !fits(font); stretch -= 4) {
        font.setStretch(stretch);
        label->setFont(font);
    }
}

// Item data of an lstPL entry marked "not announced".
constexpr int notAnnouncedRole = Qt::UserRole + 1;

void markItem(QListWidgetItem* item, bool notAnnounced)
{
    // An invalid variant empties the role, which isMarked() then reads as false.
    item->setData(notAnnouncedRole, notAnnounced ? QVariant(true) : QVariant());
    item->setIcon(notAnnounced ? QApplication::style()->standardIcon(QStyle::SP_MediaVolumeMuted)
                               : QIcon());
}

// A null item counts as not marked, so callers may pass on what item() gives for a row out of
// range.
bool isMarked(const QListWidgetItem* item)
{
    return item && item->data(notAnnouncedRole).toBool();
}

const QColor linkBlue(0, 0, 128);
const QColor linkRed(255, 0, 0);
const QColor creditGrey(153, 153, 153);

} // namespace

// The messages and dialogs in use are plain pointers, which start at the window's own objects and
// can be turned to others later. The controls must be built before FullSet(), which moves, resizes
// and hides them.
frmSetup::frmSetup(IPlayerWindow& player, QWidget* parent)
    : QDialog(parent), m_player(player), m_ownMessages(std::make_unique<QtMessages>(this)),
      m_ownDialogs(std::make_unique<QtFileDialogs>(this)), m_messages(m_ownMessages.get()),
      m_dialogs(m_ownDialogs.get()),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    // Closing this window only hides it; it must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Set before any label is built, because fitText() measures with the face the label has at
    // that moment.
    setFont(namedFont(u"MS Sans Serif"_s, 8.25));
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
    // reset the link colours.
    setMouseTracking(true);
    buildControls();
    buildVoiceControls();
    FullSet();
}

frmSetup::~frmSetup() = default;

void frmSetup::buildControls()
{
    const auto button = [](QWidget* parentWidget, const QString& caption, const QRect& place) {
        auto* b = new QPushButton(caption, parentWidget);
        b->setGeometry(place);
        return b;
    };
    const auto label = [](QWidget* parentWidget, const QString& caption, const QRect& place) {
        auto* l = new QLabel(caption, parentWidget);
        l->setGeometry(place);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Comes last, since it measures the text against the size given above.
        fitText(l);
        return l;
    };
    const auto field = [](QWidget* parentWidget, const QString& text, const QRect& place) {
        auto* f = new QLineEdit(text, parentWidget);
        f->setGeometry(place);
        return f;
    };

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
    lstPL = new QListWidget(this);
    // These figures count from the window, those of the buttons from the frame. The list ends at
    // 240 + 4455 = 4695, clear of the buttons, which begin at 120 + 4680 = 4800 in the window.
    lstPL->setGeometry(twipsRect(240, 360, 4455, 2790));
    lstPL->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row for all of them, which helps with long lists.
    lstPL->setUniformItemSizes(true);
    lstPL->raise();

    fraTimes = new QGroupBox(u"Times and Levels"_s, this);
    fraTimes->setGeometry(twipsRect(5880, 120, 1815, 3615));
    Label3 = label(fraTimes, u"crossfade time (sec):"_s, twipsRect(120, 360, 1455, 255));
    cmdCrossDef = button(fraTimes, u"def."_s, twipsRect(120, 600, 495, 255));
    txtCross = field(fraTimes, u"3"_s, twipsRect(720, 600, 855, 285));
    Label4 = label(fraTimes, u"start next after jingle running for... (sec):"_s,
                   twipsRect(120, 1140, 1575, 495));
    cmdStartNextDef = button(fraTimes, u"def."_s, twipsRect(120, 1620, 495, 255));
    txtJingle = field(fraTimes, u"3"_s, twipsRect(720, 1620, 855, 285));
    for (QPushButton* def : {cmdCrossDef, cmdStartNextDef})
        def->setToolTip(u"Sets the value to its default."_s);
    // Under the crossfade time; the jingle's row makes room for it.
    chkCross = new QCheckBox(u"crossfade"_s, fraTimes);
    // Fills the gap between two rows: the field above ends at 600 + 285 = 885, and the box ends at
    // 885 + 240 = 1125, just above Label4 at 1140.
    chkCross->setGeometry(twipsRect(120, 885, 1575, 240));
    chkCross->setToolTip(u"Lets each track fade out while the next one starts."_s);
    Label5 = label(fraTimes, u"fade up time (sec):"_s, twipsRect(120, 1920, 1455, 255));
    cmdDefFadeUpTime = button(fraTimes, u"def."_s, twipsRect(120, 2160, 495, 255));
    cmdDefFadeUpTime->setToolTip(u"Sets the value to its default."_s);
    txtFadeUp = field(fraTimes, u"1"_s, twipsRect(720, 2160, 855, 285));
    Label6 =
        label(fraTimes, u"gain reduction while speaking (dB):"_s, twipsRect(120, 2600, 1455, 495));
    cmdDefGain = button(fraTimes, u"def."_s, twipsRect(120, 3120, 495, 255));
    cmdDefGain->setToolTip(u"Sets the value to its default."_s);
    txtGain = field(fraTimes, u"13"_s, twipsRect(720, 3120, 855, 285));

    fraJingles = new QGroupBox(u"Jingles to cycle through between tracks"_s, this);
    fraJingles->setGeometry(twipsRect(120, 3360, 5655, 1815));
    lstJingles = new QListWidget(fraJingles);
    lstJingles->setGeometry(twipsRect(120, 240, 4455, 1425));
    lstJingles->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdAddJingle = button(fraJingles, u"A&dd"_s, twipsRect(4680, 240, 855, 495));
    cmdAddJingle->setToolTip(u"Allows you to add one or more jingles."_s);
    cmdDelJingle = button(fraJingles, u"R&emove"_s, twipsRect(4680, 720, 855, 495));
    cmdDelJingle->setToolTip(u"Removes the selected jingle."_s);
    cmdCLJingle = button(fraJingles, u"Clea&rList"_s, twipsRect(4680, 1200, 855, 495));
    cmdCLJingle->setToolTip(u"Clears the whole list of jingles."_s);
    // Stays hidden: JingleList is given it beside the visible list.
    jingles = new QListWidget(this);
    jingles->setGeometry(twipsRect(5880, 5400, 1815, 840));
    jingles->hide();
    m_jingles = std::make_unique<JingleList>(*lstJingles, *jingles);

    fraText = new QGroupBox(u"Text to speak between tracks"_s, this);
    fraText->setGeometry(twipsRect(120, 5280, 5655, 1215));
    txt1 = field(fraText, u"Und jetzt kommt"_s, twipsRect(120, 256, 3255, 350));
    txt1->setToolTip(u"The text you enter here is spoken before the artist of the song."_s);
    Label1 = label(fraText, u"... <Artist> ..."_s, twipsRect(3600, 350, 1695, 255));
    txt2 = field(fraText, u"mit dem super Titel"_s, twipsRect(120, 740, 3255, 350));
    txt2->setToolTip(u"The text you enter here is spoken before the title of the song."_s);
    Label2 = label(fraText, u"... <Song Title> !"_s, twipsRect(3600, 800, 1695, 255));
    for (QLabel* bold : {Label1, Label2}) {
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
        // Otherwise the angle brackets could be taken for markup, and "<Artist>" would not be
        // shown.
        bold->setTextFormat(Qt::PlainText);
    }

    // Beside the phrases' frame, clear of its rows.
    cmdTestVoice = button(this, u"Test voice"_s, twipsRect(5880, 6030, 1815, 375));
    cmdTestVoice->setToolTip(
        u"Speaks the two texts with the selected track, or a sample; again to silence it."_s);

    cmdOK = button(this, u"&OK"_s, twipsRect(120, 6720, 1215, 375));
    // Makes Enter press OK.
    cmdOK->setDefault(true);
    cmdSaveSet = button(this, u"Sa&ve Setup..."_s, twipsRect(2760, 6720, 1455, 375));
    cmdSaveSet->setToolTip(
        u"Allows you to save all the settings on this dialog (including the playlist)."_s);
    cmdLoadSet = button(this, u"Load Se&tup..."_s, twipsRect(4320, 6720, 1455, 375));
    cmdLoadSet->setToolTip(u"Allows you to load a previously saved setup."_s);
    // Below the window's lower edge: only Esc reaches it.
    cmdCancel = button(this, u"Ca&ncel"_s, twipsRect(1440, 10000, 1215, 375));

    // Gives a label what eventFilter() needs to treat it as a link: tracking, so that moves arrive
    // with no button held, and the filter itself.
    const auto linkLabel = [this](const QString& text, QPoint topLeft, const QFont& font,
                                  const QColor& colour, const QString& tip) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        setTextColour(l, colour);
        l->move(topLeft);
        // A click counts anywhere in the label's rectangle, so the rectangle is cut to the size of
        // the text.
        l->adjustSize();
        l->setToolTip(tip);
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        return l;
    };
    lblLogo1 =
        linkLabel(u"Van"_s, {twips(5880), twips(3840)},
                  namedFont(u"Trebuchet MS"_s, 15.75, false, true), QColor(128, 128, 128), {});
    lblLogo2 = linkLabel(u"drel"_s, {twips(6480), twips(4005)}, namedFont(u"Verdana"_s, 18, true),
                         QColor(64, 64, 64), {});
    // The logo opens the about box like the credits, but gives no hint of it: no hand, no tooltip,
    // no change of colour.
    lblLogo1->unsetCursor();
    lblLogo2->unsetCursor();
    const QFont creditFont = namedFont(u"Arial Narrow"_s, 8.25);
    lblCredit1 = linkLabel(u"by the Vandrel"_s, {twips(6000), twips(4440)}, creditFont, Qt::black,
                           u"About..."_s);
    lblCredit2 = linkLabel(u"developers"_s, {twips(6330), twips(4635)}, creditFont, Qt::black,
                           u"About..."_s);
    // Shown without the scheme so that it fits the window; the click opens the full address.
    lblWeb = linkLabel(QUrl(webAddress()).host(), {twips(6000), twips(6840)},
                       namedFont(u"MS Sans Serif"_s, 8.25, false, false, true), linkBlue,
                       u"Visit my website"_s);

    // Gets lstPL and playlist together, since a new order must reach both halves, along with
    // access to the player's current index.
    new PlaylistOrder(
        *lstPL, playlist, [this] { return m_player.currentIndex(); },
        [this](int k) { m_player.setCurrentIndex(k); }, this);
    mnuPL = new QMenu(this);
    mnuNotAnnounced = mnuPL->addAction(u"not announced"_s);
    mnuNotAnnounced->setCheckable(true);
    // triggered() comes from a choice in the menu and not from setChecked(), so the tick set by
    // showPlaylistMenu() does not end up here. The row meant is the one selected when the menu
    // opened.
    connect(mnuNotAnnounced, &QAction::triggered, this, [this](bool on) {
        if (selected() >= 0)
            setAnnounced(selected(), !on);
    });
    lstPL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstPL, &QWidget::customContextMenuRequested, this, &frmSetup::showPlaylistMenu);

    connect(lstPL, &QListWidget::itemDoubleClicked, this, [this] { Q_EMIT lstPLDoubleClicked(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { add(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { Remove(); });
    connect(cmdCL, &QPushButton::clicked, this, [this] { ClearList(); });
    // The command object is made anew for each click, so it uses the dialogs and messages that are
    // set at that time.
    connect(cmdOpenPL, &QPushButton::clicked, this,
            [this] { PlaylistFileCommands(*this, *m_dialogs, *m_messages).loadPlaylist(); });
    connect(cmdSavePL, &QPushButton::clicked, this,
            [this] { PlaylistFileCommands(*this, *m_dialogs, *m_messages).savePlaylist(); });
    connect(cmdSaveSet, &QPushButton::clicked, this,
            [this] { SetupFileCommands(*this, *m_dialogs, *m_messages).saveSetup(); });
    connect(cmdLoadSet, &QPushButton::clicked, this,
            [this] { SetupFileCommands(*this, *m_dialogs, *m_messages).loadSetup(); });
    // These defaults repeat the texts the fields were built with; change both places together.
    connect(cmdDefFadeUpTime, &QPushButton::clicked, this, [this] { txtFadeUp->setText(u"1"_s); });
    connect(cmdDefGain, &QPushButton::clicked, this, [this] { txtGain->setText(u"13"_s); });
    connect(cmdCrossDef, &QPushButton::clicked, this, [this] { txtCross->setText(u"3"_s); });
    connect(cmdStartNextDef, &QPushButton::clicked, this, [this] { txtJingle->setText(u"3"_s); });
    connect(cmdAddJingle, &QPushButton::clicked, this, [this] { addJingles(); });
    connect(cmdDelJingle, &QPushButton::clicked, this, [this] { m_jingles->removeSelected(); });
    connect(cmdCLJingle, &QPushButton::clicked, this, [this] { m_jingles->clear(); });
    // OK and Cancel run the same two steps, so edits stay in the controls either way.
    for (QPushButton* close : {cmdOK, cmdCancel})
        connect(close, &QPushButton::clicked, this, [this] {
            // Ends the exec() in Set(), but Set() goes on only after this handler has returned. By
            // then closeTransition() has already chosen the next mode.
            hide();
            closeTransition();
        });
}

void frmSetup::buildVoiceControls()
{
    lblVoice = new QLabel(u"Voice:"_s, this);
    lblVoice->setGeometry(twipsRect(5880, 5040, 1815, 240));
    cboVoice = new QComboBox(this);
    cboVoice->setGeometry(twipsRect(5880, 5280, 1815, 315));
    // A copy that is used for filling the box and measuring the names; afterwards the box alone
    // holds the voices.
    QList<Voice> voices = SpeechEngine::installedVoices();
    if (!VoiceList::find(voices, VoiceList::defaultLanguage))
        voices.prepend({VoiceList::defaultLanguage, u"German"_s, u"de"_s});
    // The name is what the user sees; the language is the item's data, by which voice() and
    // setVoice() work.
    for (const Voice& v : voices)
        cboVoice->addItem(v.name, v.language);
    // Long names do not fit the box: the list shows them whole, the tooltip the chosen one.
    cboVoice->view()->setFont(cboVoice->font());
    // The list is made wide enough for the longest name, two average characters of margin and a
    // scroll bar. With a name of 200 pixels, characters of 6 and a bar of 15, that is 200 + 12 +
    // 15 = 227.
    const QFontMetrics metrics(cboVoice->font());
    int widest = 0;
    for (const Voice& v : voices)
        widest = std::max(widest, metrics.horizontalAdvance(v.name));
    cboVoice->view()->setMinimumWidth(widest + 2 * metrics.averageCharWidth() +
                                      style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(cboVoice, &QComboBox::currentIndexChanged, this,
            [this] { cboVoice->setToolTip(cboVoice->currentText()); });
    // Finds a row in any case, as the default language was put into the list above where it was
    // missing.
    setVoice(VoiceList::defaultLanguage);
    // Set by hand as well: choosing the row that is already current sends no signal.
    cboVoice->setToolTip(cboVoice->currentText());
    lblVoice->setBuddy(cboVoice);
    cmdPronunciations = new QPushButton(u"Pronunciations..."_s, this);
    cmdPronunciations->setGeometry(twipsRect(5880, 5640, 1815, 330));
    cmdPronunciations->setToolTip(u"Edits how names are spoken."_s);
    connect(cmdPronunciations, &QPushButton::clicked, this, [this] { editPronunciations(); });

    // The pairs that could be read are used even if a warning about the file follows.
    const PronunciationFile::Loaded loaded = PronunciationFile::load(PronunciationFile::path());
    m_pronunciations = loaded.parsed.pairs;
    const QString malformed = PronunciationFile::malformedText(loaded.parsed);
    // Told once the window is up, and through the messages the owner may have set by then.
    if (!malformed.isEmpty())
        QTimer::singleShot(
            0, this, [this, malformed] { m_messages->warning(u"Pronunciations"_s, malformed); });
}

// The editor is given the file's path. Its pairs are taken over only when it was accepted;
// otherwise the list in use stays as it was.
void frmSetup::editPronunciations()
{
    frmPronunciations editor(PronunciationFile::path(), *m_messages, this);
    if (editor.exec() == QDialog::Accepted)
        m_pronunciations = editor.pairs();
}

QString frmSetup::webAddress()
{
    return ProgramInfo::webAddress;
}

// Lays the window out for the mode in PLOnly. It starts from the figures of the full dialog and
// overrides them for the playlist window, so each call sets every figure and nothing of the other
// mode is left. It never shows the window: that is up to the callers.
void frmSetup::FullSet()
{
    // An index without a row is ignored by select(), so the selection then stays.
    select(m_player.currentIndex());
    // The file dialogs always ask before overwriting and show no read-only box: nothing to set.

    const QList<QPushButton*> plButtons{cmdAdd, cmdDel, cmdCL, cmdOpenPL, cmdSavePL};
    int style = 3;
    QSize outer(twips(7935), twips(7630));
    QString caption = u"Settings"_s;
    QString frameCaption = u"Edit Playlist"_s;
    QRect frame = twipsRect(120, 120, 5655, 3135);
    QRect list = twipsRect(240, 360, 4455, 2790);
    int buttonLeft = twips(4680);
    bool timesVisible = true;

    if (PLOnly) {
        style = 4;
        // The playlist window is as wide as the player, whatever the width of its contents.
        outer = {m_player.playerFrame().width(), twips(3600)};
        caption = u"   Playlist"_s;
        frameCaption.clear();
        // Frame and list move 20 left and 100 up and grow by 450. The list then ends at 220 + 4905
        // = 5125 and the buttons begin at 100 + 5130 = 5230, which keeps the gap of 105 twips they
        // have in the full dialog.
        frame = twipsRect(120 - 20, 120 - 100, 5655 + 450, 3135);
        list = twipsRect(240 - 20, 360 - 100, 4455 + 450, 2790);
        buttonLeft = twips(4680 + 450);
        timesVisible = false;
    }

    // The border is set once, for the final mode: changing it hides a shown window.
    setBorderStyle(style);
    // Follows the border, since the size of the frame depends on the kind of window.
    setOuterSize(outer.width(), outer.height());
    setWindowTitle(caption);
    fraTimes->setVisible(timesVisible);
    // Below the list, but with no window frame the playlist window would show its top edge.
    fraJingles->setVisible(timesVisible);
    fraPL->setTitle(frameCaption);
    fraPL->setGeometry(frame);
    lstPL->setGeometry(list);
    for (QPushButton* b : plButtons)
        b->move(buttonLeft, b->y());

    if (PLOnly) {
        // The playlist window has no owner.
        if (QWindow* handle = windowHandle())
            handle->setTransientParent(nullptr);
        // Set() and closeTransition() read this toggle to learn whether the playlist window is to
        // come back after the full dialog.
        m_player.setPlToggle(true);
    }
}

int frmSetup::borderStyle() const
{
    return m_borderStyle;
}

void frmSetup::setBorderStyle(int style)
{
    // No close box in either mode; the tool window stays out of the task bar.
    const Qt::WindowFlags flags =
        (style == 4 ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    m_borderStyle = style;
    // setWindowFlags() hides the window, so it is called only on a difference. closeTransition()
    // relies on this when it calls FullSet() on the window it has just shown.
    if (windowFlags() != flags)
        setWindowFlags(flags);
}

// Sets the size including the window frame: an outer 500 x 400 with a frame of 4 x 28 gives a
// client area of 496 x 372. The figures are kept for event(), which repeats the sum once the frame
// is known.
void frmSetup::setOuterSize(int width, int height)
{
    m_layoutOuter = {width, height};
    // Before the window has been shown this can be zero; the client area then gets the whole outer
    // size for the time being.
    m_layoutFrame = frameGeometry().size() - size();
    resize(std::max(0, width - m_layoutFrame.width()),
           std::max(0, height - m_layoutFrame.height()));
    // Read back and not computed, since resize() keeps to the window's minimum and maximum size.
    m_layoutClient = size();
}

// Takes the frame off the client area when it turns up late. A window laid out as 500 x 400
// without a frame becomes 496 x 372 when a frame of 4 x 28 is reported. setOuterSize() stores the
// new frame size, so the next event finds no difference and the resizing does not repeat itself. A
// client size other than m_layoutClient means the window was resized, and is left alone.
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

// Runs the full dialog and returns when it has been closed. The playlist window is this same
// window, so it is hidden, changed over and, if the player's toggle is still on, brought back
// afterwards.
void frmSetup::Set()
{
    // The window menu can ask again while the dialog is already open.
    if (m_inSet)
        return;
    m_inSet = true;
    // Kept for the end: the dialog is placed by the player, 800 twips right of and below its
    // corner, and the window then returns to where it was.
    const QPoint place = pos();
    // The window has to be hidden before exec(), as a change of modality takes no effect on a
    // visible one.
    hide();
    move(m_player.playerFrame().topLeft() + QPoint(twips(800), twips(800)));
    PLOnly = false;
    FullSet();

    // Asking for the id creates the native window; without it windowHandle() could be null two
    // lines on.
    winId();
    if (QWidget* owner = m_player.playerWidget())
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    // exec() makes the window application modal until it returns, which it does as soon as
    // OK, Cancel or Esc has hidden the window.
    exec();

    // closeTransition() may have shown the playlist window already, but from inside exec(). It is
    // laid out, hidden and shown once more now that the modal run is over.
    if (m_player.plToggle()) {
        FullSet();
        hide();
        showModeless();
    } else if (QWindow* handle = windowHandle()) {
        // The window stays hidden; only its tie to the player, made for the modal run, is undone.
        handle->setTransientParent(nullptr);
    }
    move(place);
    m_inSet = false;
}

// Decides what follows once the window has been hidden. The playlist window stays closed and
// switches the player's toggle off. The full dialog turns into the playlist window if the toggle
// is on, and otherwise stays closed.
void frmSetup::closeTransition()
{
    if (PLOnly) {
        PLOnly = false;
        m_player.setPlToggle(false);
        return;
    }
    if (m_player.plToggle()) {
        // Must be set before FullSet(), which chooses the layout by it.
        PLOnly = true;
        FullSet();
        hide();
        showModeless();
        // Once more on the shown window, whose frame can now be measured. The flags are already
        // right, so this does not hide it again.
        FullSet();
    }
}

void frmSetup::showModeless()
{
    // Called while hidden: a shown window cannot leave its modality behind.
    setWindowModality(Qt::NonModal);
    // A native window kept from a modal run may still be tied to the player.
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(nullptr);
    show();
    // As the dialog it replaces, it takes the keyboard: Esc and Enter close it, not the player.
    activateWindow();
}

// QDialog calls this for Esc. Its own reject() would hide the window without closeTransition();
// clicking the button takes the same way out as OK.
void frmSetup::reject()
{
    cmdCancel->click();
}

// Appends as many entries as maxEntries allows, in their order, and returns how many. If the limit
// were 100 and 98 were held, five new entries would give a room of 2: the first two are taken and
// the warning tells of 3 out of 5.
int frmSetup::appendEntries(const QList<PlaylistEntry>& entries)
{
    // Not below zero, so that a list already over the limit takes nothing.
    const qsizetype room = std::max<qsizetype>(0, maxEntries - playlist.size());
    const qsizetype taken = std::min(room, entries.size());
    if (taken > 0) {
        QStringList names;
        names.reserve(taken);
        playlist.reserve(playlist.size() + taken);
        for (qsizetype k = 0; k < taken; ++k) {
            names.append(entries[k].name);
            playlist.append(entries[k].path);
        }
        // Read before the rows are added: new entry k then has row first + k.
        const int first = lstPL->count();
        lstPL->addItems(names);
        for (qsizetype k = 0; k < taken; ++k)
            if (entries[k].noAnnounce)
                markItem(lstPL->item(first + static_cast<int>(k)), true);
    }
    if (taken < entries.size()) {
        // Comes after both halves are filled, so whatever runs while the warning is up finds them
        // in step.
        m_messages->warning(u"Playlist full"_s,
                            playlistFullText(entries.size() - taken, entries.size()));
    }
    return static_cast<int>(taken);
}

void frmSetup::Remove()
{
    const int k = selected();
    if (k < 0)
        return;
    playlist.removeAt(k);
    // takeItem() gives the item up to the caller, so it has to be deleted here.
    delete lstPL->takeItem(k);
    // The list can move on to a neighbouring row by itself; without this, a second click would
    // remove that track too.
    lstPL->clearSelection();
}

void frmSetup::ClearList()
{
    playlist.clear();
    lstPL->clear();
}

// The item stores the opposite: on means no mark. A row out of range is ignored.
void frmSetup::setAnnounced(int k, bool on)
{
    if (QListWidgetItem* item = lstPL->item(k))
        markItem(item, !on);
}

void frmSetup::showPlaylistMenu(const QPoint& at)
{
    // The point counts from the list's viewport, both here and where the menu is placed. Below the
    // last row there is no item and so no menu.
    QListWidgetItem* item = lstPL->itemAt(at);
    if (!item)
        return;
    // The menu's action works on the selected row and runs after popup() has returned, so the
    // selection carries the row to it.
    select(lstPL->row(item));
    mnuNotAnnounced->setChecked(isMarked(item));
    mnuPL->popup(lstPL->viewport()->mapToGlobal(at));
}

// The browser is given a function for the chosen entries, here the jingle list's append(), and
// does not get the list itself.
void frmSetup::addJingles()
{
    frmBrowse browser(
        Pfad, [this](const QList<PlaylistEntry>& e) { return m_jingles->append(e); }, this);
    browser.exec();
}

// Works like addJingles(), but the entries pass through appendEntries() with its limit and
// warning.
void frmSetup::add()
{
    frmBrowse browser(
        Pfad, [this](const QList<PlaylistEntry>& e) { return appendEntries(e); }, this);
    browser.exec();
}

int frmSetup::count() const
{
    return static_cast<int>(playlist.size());
}

QString frmSetup::path(int k) const
{
    return k >= 0 && k < playlist.size() ? playlist[k] : QString();
}

// item() gives null for a row out of range, so the name is then empty, as the path is in path().
QString frmSetup::name(int k) const
{
    const QListWidgetItem* item = lstPL->item(k);
    return item ? item->text() : QString();
}

void frmSetup::select(int k)
{
    if (k < 0 || k >= lstPL->count())
        return;
    // Selects the row as well as making it current, since selected() goes by the selection.
    lstPL->setCurrentRow(k, QItemSelectionModel::ClearAndSelect);
    lstPL->scrollToItem(lstPL->item(k));
}

// A row that does not exist counts as announced.
bool frmSetup::announced(int k) const
{
    return !isMarked(lstPL->item(k));
}

// Goes by the selection and not by the current row, because Remove() clears the first without the
// second. The list allows one selected row at most; -1 stands for none.
int frmSetup::selected() const
{
    const QModelIndexList rows = lstPL->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The text as it stands in the field, unchecked; the same holds for the other text getters.
QString frmSetup::gainText() const
{
    return txtGain->text();
}

QString frmSetup::fadeUpText() const
{
    return txtFadeUp->text();
}

QString frmSetup::phrase1() const
{
    return txt1->text();
}

QString frmSetup::phrase2() const
{
    return txt2->text();
}

QString frmSetup::browseFolder() const
{
    return Pfad;
}

// The language from the item's data, not the name shown in the box.
QString frmSetup::voice() const
{
    return cboVoice->currentData().toString();
}

QList<Pronunciation> frmSetup::pronunciations() const
{
    return m_pronunciations;
}

// The search ignores outer blanks and case in the argument: " EN-US " is looked up as "en-us". The
// languages in the box must therefore be lower case to be found. An unknown one leaves the choice
// as it is.
bool frmSetup::setVoice(const QString& language)
{
    const int k = cboVoice->findData(language.trimmed().toLower());
    if (k < 0)
        return false;
    cboVoice->setCurrentIndex(k);
    return true;
}

QString frmSetup::crossText() const
{
    return txtCross->text();
}

QString frmSetup::jingleText() const
{
    return txtJingle->text();
}

bool frmSetup::crossfade() const
{
    return chkCross->isChecked();
}

QStringList frmSetup::jinglePaths() const
{
    return m_jingles->paths();
}

// Reads the same box as crossfade(), as jingleList() reads the same list as jinglePaths(); keep
// each pair alike.
bool frmSetup::crossfadeOn() const
{
    return chkCross->isChecked();
}

void frmSetup::setCrossfadeOn(bool on)
{
    chkCross->setChecked(on);
}

QStringList frmSetup::jingleList() const
{
    return m_jingles->paths();
}

void frmSetup::setJingleList(const QStringList& paths)
{
    m_jingles->setPaths(paths);
}

QList<PlaylistEntry> frmSetup::entries() const
{
    QList<PlaylistEntry> all;
    all.reserve(playlist.size());
    // Relies on one row in lstPL for each path: the item is used without a check for null.
    for (int k = 0; k < playlist.size(); ++k)
        all.append({lstPL->item(k)->text(), playlist[k], isMarked(lstPL->item(k))});
    return all;
}

// The old entries go first, so the whole of maxEntries is free for the new ones; what exceeds it
// is dropped with a warning.
void frmSetup::replaceEntries(const QList<PlaylistEntry>& newEntries)
{
    ClearList();
    appendEntries(newEntries);
}

// The same folder is given to the browser by add() and addJingles().
void frmSetup::setBrowseFolder(const QString& folder)
{
    Pfad = folder;
}

QString frmSetup::valueText(ValueField field) const
{
    // With no default label, compilers can warn when a ValueField has no case here.
    switch (field) {
    case ValueField::Cross:
        return txtCross->text();
    case ValueField::Jingle:
        return txtJingle->text();
    case ValueField::FadeUp:
        return txtFadeUp->text();
    case ValueField::Gain:
        return txtGain->text();
    case ValueField::Text1:
        return txt1->text();
    case ValueField::Text2:
        return txt2->text();
    }
    // Reached only by a value outside the cases above.
    return {};
}

// Puts the text in unchecked; fields and controls must pair up as in valueText().
void frmSetup::setValueText(ValueField field, const QString& text)
{
    switch (field) {
    case ValueField::Cross:
        txtCross->setText(text);
        break;
    case ValueField::Jingle:
        txtJingle->setText(text);
        break;
    case ValueField::FadeUp:
        txtFadeUp->setText(text);
        break;
    case ValueField::Gain:
        txtGain->setText(text);
        break;
    case ValueField::Text1:
        txt1->setText(text);
        break;
    case ValueField::Text2:
        txt2->setText(text);
        break;
    }
}

// Only the address is kept, so the object must live as long as this window may use it. The same
// goes for setFileDialogs().
void frmSetup::setMessages(IMessages& messages)
{
    m_messages = &messages;
}

void frmSetup::setFileDialogs(IFileDialogs& dialogs)
{
    m_dialogs = &dialogs;
}

// An empty function is allowed: openWebSite() then does nothing.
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

void frmSetup::resetLinkColours()
{
    setTextColour(lblWeb, linkBlue);
    setTextColour(lblCredit1, Qt::black);
    setTextColour(lblCredit2, Qt::black);
}

bool frmSetup::eventFilter(QObject* watched, QEvent* e)
{
    // The credit is split over two labels that act as one link, so both change colour whichever of
    // them the pointer is on.
    const bool credit = watched == lblCredit1 || watched == lblCredit2;
    const bool logo = watched == lblLogo1 || watched == lblLogo2;
    if (e->type() == QEvent::MouseMove) {
        if (credit) {
            setTextColour(lblCredit1, creditGrey);
            setTextColour(lblCredit2, creditGrey);
        } else if (watched == lblWeb) {
            setTextColour(lblWeb, linkRed);
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        // The casts hold because a button release comes as a QMouseEvent and linkLabel() installs
        // this filter on labels only.
        const auto* mouse = static_cast<QMouseEvent*>(e);
        const auto* widget = static_cast<QWidget*>(watched);
        // A release outside the label means that the pointer was dragged away, which does not
        // count as a click.
        const bool clicked = mouse->button() == Qt::LeftButton &&
                             widget->rect().contains(mouse->position().toPoint());
        if (clicked && (credit || logo)) {
            m_player.aboutbox();
            return true;
        }
        if (clicked && watched == lblWeb) {
            openWebSite();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// The counterpart to the moves in eventFilter(): links take on their hover colour there and lose
// it here.
void frmSetup::mouseMoveEvent(QMouseEvent* e)
{
    // Moves over other controls reach here too; only the bare background resets the links.
    if (!childAt(e->position().toPoint()))
        resetLinkColours();
    QDialog::mouseMoveEvent(e);
}
