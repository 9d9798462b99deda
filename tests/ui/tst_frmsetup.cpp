/*
 * Drives the settings window through its real widgets, with fakes for the player, the message
 * boxes and the file dialogs, and checks what reaches the settings and the playlist. The window
 * has two forms, a fixed-size modal dialog and a narrow tool window with just the playlist, and
 * PLOnly together with FullSet() switches between them. Fixture joins window, player and data;
 * initTestCase() must redirect the configuration folder before the first one is built, because the
 * window loads the pronunciation list when it starts. Commands that open a modal window block
 * until it closes, so the tests queue their clicks on a zero timer beforehand.
 */
#include "FakePlayerWindow.h"
#include "FileCommandFakes.h"
#include "ShowData.h"

#include "locations/EntryFolder.h"
#include "platform/SpeechEngine.h"
#include "player/ShowState.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRules.h"
#include "settings/PronunciationFile.h"
#include "settings/ShowSettings.h"
#include "ui/ElidedComboBox.h"
#include "ui/frmAnnouncement.h"
#include "ui/frmAsRun.h"
#include "ui/frmBrowse.h"
#include "ui/frmPronunciations.h"
#include "ui/frmSetup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Takes a width and a height, not the far edges, and converts the four numbers one by one, so
// rounding in a position doesn't carry over into a size.
QRect tw(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

// Check boxes and push buttons both answer as QAbstractButton. A widget of another kind, such as
// the two list views, gives an empty string, which is why their rows in controls_data() have no
// caption.
QString captionOf(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* f = qobject_cast<const QLineEdit*>(w))
        return f->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

// Reads the palette, so the colour checks hold as long as the window colours its labels through
// the palette and not through a style sheet.
QColor textColour(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

// A player and its settings window over the data it shows, wired as the program wires them.
struct Fixture : ShowData
{
    // Declared ahead of setup because the window's constructor takes a reference to it. The other
    // arguments come from the ShowData base, which is built before any member.
    FakePlayerWindow player;
    frmSetup setup{player, state, playlist, jingles, settings, folder};
    FakeMessages messages;
    FakeFileDialogs dialogs;

    // The player gets its pointer back to the window here, since neither can be given the other
    // while both are being built. The fakes keep a real box or file dialog from stopping the run,
    // and the opener reports failure without starting a browser.
    Fixture()
    {
        player.setup = &setup;
        setup.setMessages(messages);
        setup.setFileDialogs(dialogs);
        setup.setUrlOpener([](const QUrl&) { return false; });
    }

    // Numbers the entries from 0, so row k is "Name k" with the path "/music/Name k.mp3". No such
    // files are created; the tests that use them look at the list and not at the disk.
    void fill(int n)
    {
        QList<PlaylistEntry> entries;
        for (int k = 0; k < n; ++k)
            entries.append({u"Name %1"_s.arg(k), u"/music/Name %1.mp3"_s.arg(k)});
        playlist.appendEntries(entries);
    }

    // Runs the Set command; while the dialog is open, inside() runs once and must close it.
    void setWith(const std::function<void()>& inside)
    {
        // The timer can't fire until an event loop runs, and the next one is the loop inside
        // Set(). Queued after Set() it would come too late, as that call returns when the dialog
        // is gone.
        QTimer::singleShot(0, &setup, inside);
        setup.Set();
    }
};

// What the playlist window shows beside the entries it names, in one text.
QString lists(const frmSetup& s, const PlaylistModel& playlist)
{
    QStringList rows;
    const QAbstractItemModel* shown = s.lstPL->model();
    // Runs to the longer of the two lists, so a row that one side lacks shows up in the text. With
    // two rows in the view and three in the playlist, the third part is "|" and the path alone.
    for (int k = 0; k < std::max(shown->rowCount(), playlist.count()); ++k)
        rows.append(shown->index(k, 0).data().toString() + u'|' + playlist.path(k));
    return rows.join(u';');
}

} // namespace

// Qt Test runs the slots in the order of their declaration and calls a slot named with _data first
// to get the rows for its partner. controls() and linkLabels() read the shared fixture and change
// nothing in it; a test that alters the window builds its own.
class TestFrmSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void controls_data();
    void controls();
    void windowInFullMode();
    void addedControlsOverlapNothing();
    void linkLabels();
    void valueDefaults();
    void fullSetPlaylistOnlyTwiceEqualsOnce();
    void playlistOnlyWidthFollowsPlayer();
    void playlistOnlyKeepsItsOuterSizeWhenTheFrameComesLate();
    void fullSetSelectsCurrentTrack_data();
    void fullSetSelectsCurrentTrack();
    void setWhileDockedThenOk();
    void setWithoutPlaylistWindowThenCancel();
    void setWhileFloatingThenOkReturnsToItsPlace();
    void windowManagerCloseActsAsCancel();
    void setReturnsOnceHidden();
    void cancelKeepsEditedValue();
    void escAndEnterInPlaylistWindowReleaseToggle_data();
    void escAndEnterInPlaylistWindowReleaseToggle();
    void defButtons_data();
    void defButtons();
    void numberFieldsTakeTheirRange_data();
    void numberFieldsTakeTheirRange();
    void valuesOutsideTheRange();
    void fadeUpTakes_data();
    void fadeUpTakes();
    void remove_data();
    void remove();
    void clearList();
    void sameFileTwiceGivesTwoEntries();
    void entryLimit();
    void entryLimitFromSetupFile();
    void playlistInterface();
    void doubleClickEmits();
    void hoverColours();
    void linkClicks();
    void addAppendsFromBrowser();
    void fileCommandsAreWired();
    void playlistOnlyShowsNothingBelowTheList();
    void voiceChoice();
    void voiceNamesWhole();
    void pronunciationsLoadAtStart();
    void pronunciationEditor();
    void pronunciationsButtonOpensTheEditor();
    void announcementButtonOpensItsWindow();
    void asRunButtonOpensItsWindow();

private:
    // Declared before m_shared and therefore destroyed after it: the folder is still there while
    // the shared window goes away.
    QTemporaryDir m_config;
    // A pointer, because the fixture must not exist until initTestCase() has set the environment;
    // as a plain member it would be built together with the test object.
    std::unique_ptr<Fixture> m_shared;
};

void TestFrmSetup::initTestCase()
{
    // The pronunciation list lives in a configuration folder of the test's own.
    QVERIFY(m_config.isValid());
    // Has to come before the first Fixture, whose window reads the list from this folder.
    // Otherwise the tests would load, overwrite and remove the user's own pronunciation file.
    // pronunciationsLoadAtStart() checks that the path really lies in here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_shared = std::make_unique<Fixture>();
}

// The places are relative to each widget's parent, as geometry() gives them. That is why cmdAdd
// and cmdAddJingle can share the same four numbers while standing in different frames.
void TestFrmSetup::controls_data()
{
    QTest::addColumn<QWidget*>("widget");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("enabled");

    // The rows hold bare pointers into the shared window, which lives until the test object is
    // destroyed and so outlasts them.
    frmSetup& s = m_shared->setup;
    // A value streamed into a row must have exactly its column's type. Passing it through these
    // parameters turns a QPushButton* into a QWidget* and {} into an empty QString.
    const auto row = [](const char* tag, QWidget* w, const QString& caption, const QRect& place,
                        const QString& tip, bool enabled) {
        QTest::newRow(tag) << w << caption << place << tip << enabled;
    };
    row("fraPL", s.fraPL, u"Edit Playlist"_s, tw(120, 120, 5655, 3135), {}, true);
    row("cmdAdd", s.cmdAdd, u"&Add"_s, tw(4680, 240, 855, 495),
        u"Allows you to add one or more files."_s, true);
    row("cmdDel", s.cmdDel, u"&Remove"_s, tw(4680, 720, 855, 495),
        u"Removes the selected file from the playlist."_s, true);
    row("cmdCL", s.cmdCL, u"&ClearList"_s, tw(4680, 1200, 855, 495),
        u"Clears the whole playlist."_s, true);
    row("cmdOpenPL", s.cmdOpenPL, u"&Load PL"_s, tw(4680, 2040, 855, 495),
        u"Allows you to load a playlist from an M3U file (extended or simple format)."_s, true);
    row("cmdSavePL", s.cmdSavePL, u"&Save PL"_s, tw(4680, 2520, 855, 495),
        u"Allows you to save the playlist to an M3U file (extended format)."_s, true);
    row("lstPL", s.lstPL, {}, tw(240, 360, 4455, 2790), {}, true);
    row("fraTimes", s.fraTimes, u"Times and Levels"_s, tw(5880, 120, 1815, 3615), {}, true);
    row("Label3", s.Label3, u"crossfade time (sec):"_s, tw(120, 360, 1455, 255), {}, true);
    row("cmdCrossDef", s.cmdCrossDef, u"def."_s, tw(120, 600, 495, 255),
        u"Sets the value to its default."_s, true);
    row("txtCross", s.txtCross, u"3"_s, tw(720, 600, 855, 285), {}, true);
    row("chkCross", s.chkCross, u"crossfade"_s, tw(120, 885, 1575, 240),
        u"Lets each track fade out while the next one starts."_s, true);
    row("Label4", s.Label4, u"start next after jingle running for... (sec):"_s,
        tw(120, 1140, 1575, 495), {}, true);
    row("cmdStartNextDef", s.cmdStartNextDef, u"def."_s, tw(120, 1620, 495, 255),
        u"Sets the value to its default."_s, true);
    row("txtJingle", s.txtJingle, u"3"_s, tw(720, 1620, 855, 285), {}, true);
    row("Label5", s.Label5, u"fade up time (sec):"_s, tw(120, 1920, 1455, 255), {}, true);
    row("cmdDefFadeUpTime", s.cmdDefFadeUpTime, u"def."_s, tw(120, 2160, 495, 255),
        u"Sets the value to its default."_s, true);
    row("txtFadeUp", s.txtFadeUp, u"1"_s, tw(720, 2160, 855, 285), {}, true);
    // The text already depends on two other rows: 1.1 s belongs to the default fade-up time of 1
    // and the default gain reduction of 13.
    row("lblFadeUpTakes", s.lblFadeUpTakes, u"fades up in 1.1 s"_s, tw(120, 2460, 1575, 240),
        u"How long the music takes to come back up after the announcement."_s, true);
    row("Label6", s.Label6, u"gain reduction while speaking (dB):"_s, tw(120, 2700, 1455, 420), {},
        true);
    row("cmdDefGain", s.cmdDefGain, u"def."_s, tw(120, 3120, 495, 255),
        u"Sets the value to its default."_s, true);
    row("txtGain", s.txtGain, u"13"_s, tw(720, 3120, 855, 285), {}, true);
    row("chkLevel", s.chkLevel, u"level tracks to"_s, tw(5880, 4920, 1815, 240),
        u"Plays every track and jingle at the one loudness below."_s, true);
    row("cmdLoudnessDef", s.cmdLoudnessDef, u"def."_s, tw(5880, 5175, 495, 255),
        u"Sets the value to its default."_s, true);
    row("txtLoudness", s.txtLoudness, u"-18"_s, tw(6480, 5160, 600, 285),
        u"The loudness every track is leveled to, in LUFS."_s, true);
    row("lblLoudnessUnit", s.lblLoudnessUnit, u"LUFS"_s, tw(7140, 5190, 555, 255), {}, true);
    row("lblVoiceLevel", s.lblVoiceLevel, u"voice level (dB):"_s, tw(5880, 5865, 1815, 240), {},
        true);
    row("cmdVoiceLevelDef", s.cmdVoiceLevelDef, u"def."_s, tw(5880, 6120, 495, 255),
        u"Sets the value to its default."_s, true);
    row("txtVoiceLevel", s.txtVoiceLevel, u"0"_s, tw(6480, 6105, 600, 285),
        u"Raises or lowers the voice: over the music when tracks are leveled, else over its own "
        "level."_s,
        true);
    row("fraJingles", s.fraJingles, u"Jingles to cycle through between tracks"_s,
        tw(120, 3360, 5655, 1815), {}, true);
    row("lstJingles", s.lstJingles, {}, tw(120, 240, 4455, 1425), {}, true);
    row("cmdAddJingle", s.cmdAddJingle, u"A&dd"_s, tw(4680, 240, 855, 495),
        u"Allows you to add one or more jingles."_s, true);
    row("cmdDelJingle", s.cmdDelJingle, u"R&emove"_s, tw(4680, 720, 855, 495),
        u"Removes the selected jingle."_s, true);
    row("cmdCLJingle", s.cmdCLJingle, u"Clea&rList"_s, tw(4680, 1200, 855, 495),
        u"Clears the whole list of jingles."_s, true);
    row("fraText", s.fraText, u"Text to speak between tracks"_s, tw(120, 5280, 5655, 1215), {},
        true);
    row("txt1", s.txt1, u"Und jetzt kommt"_s, tw(120, 256, 3255, 350),
        u"The text you enter here is spoken before the artist of the song."_s, true);
    row("Label1", s.Label1, u"... <Artist> ..."_s, tw(3600, 350, 1695, 255), {}, true);
    row("txt2", s.txt2, u"mit dem super Titel"_s, tw(120, 740, 3255, 350),
        u"The text you enter here is spoken before the title of the song."_s, true);
    row("Label2", s.Label2, u"... <Song Title> !"_s, tw(3600, 800, 1695, 255), {}, true);
    row("cmdTestVoice", s.cmdTestVoice, u"Test voice"_s, tw(1440, 6720, 1215, 375),
        u"Speaks the two texts with the selected track, or a sample; again to silence it."_s, true);
    row("cmdOK", s.cmdOK, u"&OK"_s, tw(120, 6720, 1215, 375), {}, true);
    row("cmdSaveSet", s.cmdSaveSet, u"Sa&ve Setup..."_s, tw(2760, 6720, 1455, 375),
        u"Allows you to save all the settings on this dialog (including the playlist)."_s, true);
    row("cmdLoadSet", s.cmdLoadSet, u"Load Se&tup..."_s, tw(4320, 6720, 1455, 375),
        u"Allows you to load a previously saved setup."_s, true);
    // Placed at 10000 twips while the whole window is 7630 high, so it can't be seen. It must
    // still be enabled, because click() does nothing on a disabled button and
    // cancelKeepsEditedValue() relies on it.
    row("cmdCancel", s.cmdCancel, u"Ca&ncel"_s, tw(1440, 10000, 1215, 375), {}, true);
}

void TestFrmSetup::controls()
{
    QFETCH(QWidget*, widget);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QFETCH(QString, tip);
    QFETCH(bool, enabled);

    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(widget->geometry(), place);
    QCOMPARE(widget->toolTip(), tip);
    QCOMPARE(widget->isEnabled(), enabled);
    // A check box shows its whole caption.
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        // Compares with the size hint, which includes the box itself and its spacing; measuring
        // the caption alone would pass a text that is cut off at the right.
        QVERIFY(box->fontMetrics().height() <= box->height());
        QVERIFY(box->sizeHint().width() <= box->width());
    }
    // A label shows its whole text inside its place, whatever face stands in for the named one.
    if (const auto* l = qobject_cast<const QLabel*>(widget)) {
        // The height of 10000 leaves the wrapping to be limited by the label's width alone. Too
        // many lines then show as excess height, and a single word wider than the label as excess
        // width.
        const QRect needed = l->fontMetrics().boundingRect(
            QRect(QPoint(), QSize(l->width(), 10000)), Qt::TextWordWrap, l->text());
        QVERIFY2(needed.height() <= l->height() && needed.width() <= l->width(),
                 qPrintable(l->text()));
    }
}

void TestFrmSetup::windowInFullMode()
{
    Fixture f;
    frmSetup& s = f.setup;
    QVERIFY(!s.isVisible());
    QCOMPARE(s.windowTitle(), u"Settings"_s);
    QCOMPARE(s.borderStyle(), frmSetup::DialogBorder);
    // Measured on a window that was not shown yet, so this also checks that the outer size is
    // settled without waiting for the window manager.
    QCOMPARE(s.frameGeometry().size(), QSize(twips(7935), twips(7630)));
    // A fixed size, told to the window manager.
    QCOMPARE(s.minimumSize(), s.size());
    QCOMPARE(s.maximumSize(), s.size());
    // The window still closes when the window manager asks it to; windowManagerCloseActsAsCancel()
    // covers that path.
    QVERIFY(!(s.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(s.windowFlags() & Qt::WindowMinMaxButtonsHint));
    // This is what makes Enter act as OK in setWhileFloatingThenOkReturnsToItsPlace().
    QVERIFY(s.cmdOK->isDefault());
    QVERIFY(s.Label1->font().bold());
    QVERIFY(s.Label2->font().bold());
    QCOMPARE(s.lstJingles->model()->rowCount(), 0);
    QVERIFY(!s.chkCross->isChecked());
    // The Cancel button lies below the window's lower edge.
    QVERIFY(s.cmdCancel->y() >= s.height());
    QVERIFY(!s.PLOnly);
    QVERIFY(f.settings.browseFolder().isEmpty());
    QCOMPARE(f.playlist.count(), 0);
}

// The controls that came after the window's first layout must find room of their own.
void TestFrmSetup::addedControlsOverlapNothing()
{
    Fixture f;
    frmSetup& s = f.setup;
    const QList<QWidget*> added{s.chkCross,        s.cmdTestVoice,      s.lblVoice,
                                s.cboVoice,        s.cmdPronunciations, s.lblFadeUpTakes,
                                s.chkLevel,        s.cmdLoudnessDef,    s.txtLoudness,
                                s.lblLoudnessUnit, s.lblVoiceLevel,     s.cmdVoiceLevelDef,
                                s.txtVoiceLevel,   s.cmdAnnouncement,   s.cmdAsRun};
    // Uses size(), the area inside the frame, with its origin at the window's own corner, the same
    // coordinates that mapTo(&s, ...) gives.
    const QRect window(QPoint(0, 0), s.size());
    for (QWidget* control : added) {
        // The added controls have different parents, some the window and some a frame, so their
        // places are brought to window coordinates before they are compared with the window.
        const QRect place(control->mapTo(&s, QPoint(0, 0)), control->size());
        QVERIFY2(window.contains(place), qPrintable(control->objectName()));
        for (QWidget* other : s.findChildren<QWidget*>()) {
            // Compares siblings alone: a control rightly covers part of the frame it stands in.
            // isVisibleTo() asks whether a widget would be visible if the window were, which works
            // although this window is not shown.
            if (other == control || !other->isVisibleTo(&s) || other->isAncestorOf(control) ||
                control->isAncestorOf(other) || other->parentWidget() != control->parentWidget())
                continue;
            // Controls may touch without failing. A QRect at x 0 with width 10 covers the pixels 0
            // to 9, so a neighbour starting at 10 doesn't intersect it.
            QVERIFY2(!place.intersects(QRect(other->mapTo(&s, QPoint(0, 0)), other->size())),
                     qPrintable(u"%1 overlaps %2 %3"_s.arg(
                         control->objectName(), other->objectName(),
                         QString::fromLatin1(other->metaObject()->className()))));
        }
    }
}

void TestFrmSetup::linkLabels()
{
    frmSetup& s = m_shared->setup;
    // Just the corners are given here: the sizes depend on the fonts at hand and are checked
    // against the size hints at the end.
    QCOMPARE(s.lblLogo1->pos(), QPoint(twips(5880), twips(3840)));
    QCOMPARE(s.lblLogo2->pos(), QPoint(twips(6480), twips(4005)));
    QCOMPARE(s.lblCredit1->pos(), QPoint(twips(6000), twips(4440)));
    QCOMPARE(s.lblCredit2->pos(), QPoint(twips(6330), twips(4635)));
    QCOMPARE(s.lblWeb->pos(), QPoint(twips(6000), twips(6840)));
    // The name is split over two labels because its two parts differ in font and colour, so it can
    // be checked as a whole only when joined.
    QCOMPARE(s.lblLogo1->text() + s.lblLogo2->text(), u"Vandrel"_s);
    QCOMPARE(s.lblWeb->text(), u"vandrel.example.org"_s);
    // Every link label lies inside the window.
    for (const QLabel* l : {s.lblLogo1, s.lblLogo2, s.lblCredit1, s.lblCredit2, s.lblWeb})
        QVERIFY2(s.rect().contains(l->geometry()), qPrintable(l->text()));

    // These are the colours at rest. hoverColours() checks how the credits and the web link change
    // under the mouse and come back.
    QCOMPARE(textColour(s.lblLogo1), QColor(128, 128, 128));
    // family() returns the name that was asked for, not the face the system found for it, so this
    // passes on a machine without the font.
    QCOMPARE(s.lblLogo1->font().family(), u"Trebuchet MS"_s);
    // Compared as a fraction: 15.75 points are 21 pixels at 96 dots per inch (15.75 * 96 / 72),
    // and pointSize() would lose the part after the point.
    QCOMPARE(s.lblLogo1->font().pointSizeF(), 15.75);
    QVERIFY(s.lblLogo1->font().italic());
    QCOMPARE(textColour(s.lblLogo2), QColor(64, 64, 64));
    QCOMPARE(s.lblLogo2->font().family(), u"Verdana"_s);
    QCOMPARE(s.lblLogo2->font().pointSizeF(), 18.0);
    QVERIFY(s.lblLogo2->font().bold());
    for (const QLabel* credit : {s.lblCredit1, s.lblCredit2}) {
        QCOMPARE(textColour(credit), QColor(Qt::black));
        QCOMPARE(credit->font().family(), u"Arial Narrow"_s);
        QCOMPARE(credit->font().pointSizeF(), 8.25);
        QCOMPARE(credit->toolTip(), u"About..."_s);
        QCOMPARE(credit->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(textColour(s.lblWeb), QColor(0, 0, 128));
    QCOMPARE(s.lblWeb->font().family(), u"MS Sans Serif"_s);
    QVERIFY(s.lblWeb->font().underline());
    QCOMPARE(s.lblWeb->toolTip(), u"Visit my website"_s);
    QCOMPARE(s.lblWeb->cursor().shape(), Qt::PointingHandCursor);
    // Sized to their text.
    for (const QLabel* l : {s.lblLogo1, s.lblLogo2, s.lblCredit1, s.lblCredit2, s.lblWeb})
        QCOMPARE(l->size(), l->sizeHint());
}

void TestFrmSetup::valueDefaults()
{
    Fixture f;
    // The numbers are kept as text, just as they are typed, which is how "6,5" and "6.5" can both
    // survive in numberFieldsTakeTheirRange().
    QCOMPARE(f.settings.values().gain, u"13"_s);
    QCOMPARE(f.settings.values().fadeUp, u"1"_s);
    QCOMPARE(f.settings.values().text1, u"Und jetzt kommt"_s);
    QCOMPARE(f.settings.values().text2, u"mit dem super Titel"_s);
    QCOMPARE(f.settings.values().cross, u"3"_s);
    QCOMPARE(f.settings.values().jingle, u"3"_s);
    // Spaces at either end must survive, and so must the slash at the end of the folder below: the
    // settings hand back what they were given.
    f.settings.set(&SettingsValues::text2, u" mit "_s);
    QCOMPARE(f.settings.values().text2, u" mit "_s);
    f.settings.setBrowseFolder(u"/music/"_s);
    QCOMPARE(f.settings.browseFolder(), u"/music/"_s);
}

void TestFrmSetup::fullSetPlaylistOnlyTwiceEqualsOnce()
{
    Fixture f;
    frmSetup& s = f.setup;
    // Set directly and not through setPlToggle(), so that the handler doesn't run. The count of 0
    // checked further down then shows that FullSet() doesn't work the toggle by itself.
    f.player.toggle = true;
    s.PLOnly = true;

    // Collects the places that playlist-only mode moves, with the outer window last, so that two
    // states can be compared in one step.
    const auto layout = [&s] {
        QList<QRect> places{s.fraPL->geometry(), s.lstPL->geometry()};
        for (const QPushButton* b : {s.cmdAdd, s.cmdDel, s.cmdCL, s.cmdOpenPL, s.cmdSavePL})
            places.append(b->geometry());
        places.append(s.frameGeometry());
        return places;
    };
    s.FullSet();
    const QList<QRect> once = layout();
    // A second call must start from the fixed places and not from the present ones; otherwise the
    // list would grow by 450 twips with each call.
    s.FullSet();
    QCOMPARE(layout(), once);

    // The frame and the list both grow by 450 twips, and the buttons move right by the same
    // amount, cmdAdd from 4680 to 5130, so they stay beside the wider list.
    QCOMPARE(s.fraPL->geometry(), tw(100, 20, 5655 + 450, 3135));
    QCOMPARE(s.lstPL->geometry(), tw(220, 260, 4455 + 450, 2790));
    QCOMPARE(s.cmdAdd->geometry(), tw(4680 + 450, 240, 855, 495));
    QCOMPARE(s.cmdSavePL->geometry(), tw(4680 + 450, 2520, 855, 495));
    QVERIFY(s.fraPL->title().isEmpty());
    QCOMPARE(s.windowTitle(), u"   Playlist"_s);
    QCOMPARE(s.borderStyle(), frmSetup::ToolBorder);
    // Qt::Tool consists of several bits and testFlag() wants all of them, so an ordinary dialog,
    // which has some of them, doesn't pass.
    QVERIFY(s.windowFlags().testFlag(Qt::Tool));
    QVERIFY(s.fraTimes->isHidden());
    QVERIFY(s.cmdAsRun->isHidden());
    QCOMPARE(s.frameGeometry().height(), twips(3600));
    QCOMPARE(f.player.toggleHandlerRuns, 0);
    // The docking's slide grows the playlist window.
    QVERIFY(s.minimumSize() != s.maximumSize());

    // Back to full settings: every place of the full layout returns.
    s.PLOnly = false;
    // PLOnly says which form is wanted and FullSet() brings it about, so the flag has to be set
    // before the call.
    s.FullSet();
    QCOMPARE(s.fraPL->geometry(), tw(120, 120, 5655, 3135));
    QCOMPARE(s.lstPL->geometry(), tw(240, 360, 4455, 2790));
    QCOMPARE(s.cmdAdd->x(), twips(4680));
    QCOMPARE(s.fraPL->title(), u"Edit Playlist"_s);
    QCOMPARE(s.windowTitle(), u"Settings"_s);
    QCOMPARE(s.borderStyle(), frmSetup::DialogBorder);
    QVERIFY(!s.fraTimes->isHidden());
    QCOMPARE(s.frameGeometry().size(), QSize(twips(7935), twips(7630)));
    // The fixed size must come back too, after the playlist form has loosened the limits for the
    // slide.
    QCOMPARE(s.minimumSize(), s.maximumSize());
}

void TestFrmSetup::playlistOnlyWidthFollowsPlayer()
{
    Fixture f;
    f.player.toggle = true;
    f.setup.PLOnly = true;
    // The widths go down and then up, so a window that could only grow, or one that kept an old
    // minimum width, would be caught.
    for (const int width : {420, 333, 600}) {
        f.player.window.resize(width, f.player.window.height());
        f.setup.FullSet();
        QCOMPARE(f.setup.frameGeometry().width(), f.player.playerFrame().width());
    }
}

// The window manager tells a window's frame only once it is shown: a height set before that
// is an outer height all the same, at the player's outer width.
void TestFrmSetup::playlistOnlyKeepsItsOuterSizeWhenTheFrameComesLate()
{
    Fixture f;
    // The player is shown first, so that its outer width is already the real one when FullSet()
    // takes it over.
    f.player.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.player.window));
    f.player.toggle = true;
    f.setup.PLOnly = true;
    f.setup.FullSet();
    // Set while the window is still hidden and its frame unknown. The number has to be remembered
    // as an outer height and applied again when the frame arrives.
    f.setup.setOuterHeight(twips(1000));
    f.setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.setup));
    // On a platform without frames the outer and inner sizes are equal, so the late frame this
    // test is about can't happen.
    if (f.setup.frameGeometry().size() == f.setup.size())
        QSKIP("The platform draws no window frames.");
    // Waits, since the frame may be reported some time after the window is exposed. The next
    // height is compared at once, because by then the frame is known.
    QTRY_COMPARE(f.setup.frameGeometry().size(),
                 QSize(f.player.playerFrame().width(), twips(1000)));
    f.setup.setOuterHeight(twips(3550));
    QCOMPARE(f.setup.frameGeometry().size(), QSize(f.player.playerFrame().width(), twips(3550)));
}

// index counts from 0, and -1 stands for no current track. "past the end" is 5 in a list of five,
// whose last row is 4, so the old selection 3 must stay.
void TestFrmSetup::fullSetSelectsCurrentTrack_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("no current track") << -1 << 1 << 1;
    QTest::newRow("current track") << 2 << 1 << 2;
    QTest::newRow("first track") << 0 << -1 << 0;
    QTest::newRow("past the end") << 5 << 3 << 3;
}

void TestFrmSetup::fullSetSelectsCurrentTrack()
{
    QFETCH(int, index);
    QFETCH(int, selectedBefore);
    QFETCH(int, selectedAfter);
    Fixture f;
    f.fill(5);
    // select(-1) is ignored, as playlistInterface() shows, so the selection is cleared here to let
    // the row with -1 really start with nothing selected.
    f.setup.lstPL->clearSelection();
    f.playlist.select(selectedBefore);
    // pickEntry() counts from 1, so index 2 is passed as 3 and the row with -1 passes 0.
    f.state.pickEntry(index + 1);
    f.setup.FullSet();
    QCOMPARE(f.playlist.selected(), selectedAfter);
}

void TestFrmSetup::setWhileDockedThenOk()
{
    Fixture f;
    f.player.window.show();
    f.player.setPlToggle(true);
    frmSetup& s = f.setup;
    QVERIFY(s.isVisible());
    QVERIFY(s.PLOnly);
    // Taken before Set() moves the window, to check afterwards that OK brings it back to the
    // docked place.
    const QPoint docked = s.pos();

    // The values are gathered inside the dialog and compared after it. A failing QCOMPARE in the
    // function would leave it before the click on OK, and Set() would not return. The starting
    // values are the wrong ones, so a function that didn't run fails the test as well.
    bool modal = false;
    frmSetup::BorderStyle style = frmSetup::ToolBorder;
    QPoint openedAt;
    QString caption;
    f.setWith([&] {
        modal = s.isModal() && QApplication::activeModalWidget() == &s;
        style = s.borderStyle();
        openedAt = s.pos();
        caption = s.windowTitle();
        s.cmdOK->click();
    });
    QVERIFY(modal);
    QCOMPARE(style, frmSetup::DialogBorder);
    QCOMPARE(caption, u"Settings"_s);
    // As a dialog the window opens 800 twips to the right of and below the corner of the player's
    // frame, not at the place where it was docked.
    QCOMPARE(openedAt, f.player.playerFrame().topLeft() + QPoint(twips(800), twips(800)));

    // The PL toggle stayed on throughout, so closing the dialog turns the same window back into
    // the playlist window instead of hiding it.
    QVERIFY(s.isVisible());
    QVERIFY(!s.isModal());
    QVERIFY(s.PLOnly);
    QVERIFY(f.player.toggle);
    QCOMPARE(s.borderStyle(), frmSetup::ToolBorder);
    QCOMPARE(s.pos(), docked);
    QCOMPARE(s.frameGeometry().height(), twips(3600));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestFrmSetup::setWithoutPlaylistWindowThenCancel()
{
    Fixture f;
    frmSetup& s = f.setup;
    // Set() opens the dialog near the player, so this position is there to be restored when Esc
    // closes it.
    s.move(100, 200);
    bool shown = false;
    f.setWith([&] {
        shown = s.isVisible();
        QTest::keyClick(&s, Qt::Key_Escape);
    });
    QVERIFY(shown);
    QVERIFY(!s.isVisible());
    QCOMPARE(s.pos(), QPoint(100, 200));
    QVERIFY(!s.PLOnly);
    QVERIFY(!f.player.toggle);
    // With the toggle off there is no playlist window to return to, and closing the dialog must
    // not work the toggle on the way.
    QCOMPARE(f.player.toggleHandlerRuns, 0);
    QCOMPARE(s.borderStyle(), frmSetup::DialogBorder);
}

void TestFrmSetup::setWhileFloatingThenOkReturnsToItsPlace()
{
    Fixture f;
    f.player.setPlToggle(true);
    frmSetup& s = f.setup;
    // Moves the playlist window away from the player; after OK it must stand here again and not
    // beside the player.
    s.move(900, 700);
    f.setWith([&] { QTest::keyClick(&s, Qt::Key_Return); });
    QVERIFY(s.isVisible());
    QVERIFY(s.PLOnly);
    QCOMPARE(s.pos(), QPoint(900, 700));
}

void TestFrmSetup::windowManagerCloseActsAsCancel()
{
    Fixture f;
    frmSetup& s = f.setup;
    bool closed = false;
    f.setWith([&] {
        s.txt1->setText(u"kept"_s);
        // close() goes through the window's close event, the same way a request from the window
        // manager does, and returns true when the window accepted it.
        closed = s.close();
    });
    QVERIFY(closed);
    QVERIFY(!s.isVisible());
    // Closing this way keeps the edit, as Cancel does: a field passes its text to the settings
    // while it is being changed, and nothing is taken back.
    QCOMPARE(f.settings.values().text1, u"kept"_s);

    // With the PL toggle on, closing the dialog returns to the playlist window.
    f.player.setPlToggle(true);
    f.setWith([&] { s.close(); });
    QVERIFY(s.isVisible());
    QVERIFY(s.PLOnly);
    QCOMPARE(s.borderStyle(), frmSetup::ToolBorder);
}

void TestFrmSetup::setReturnsOnceHidden()
{
    Fixture f;
    // Gives the window a known position, which must be the same after the command has returned.
    f.setup.move(40, 60);
    // Hidden by other code than OK or Cancel: the command returns without the close transition.
    f.setWith([&] { f.setup.hide(); });
    QVERIFY(!f.setup.isVisible());
    QCOMPARE(f.setup.pos(), QPoint(40, 60));
    // No modal window may be left behind, since it would keep the input from the other windows of
    // the program.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestFrmSetup::cancelKeepsEditedValue()
{
    Fixture f;
    f.fill(3);
    f.setWith([&] {
        f.setup.txtGain->setText(u"6"_s);
        // Selects the first row through the view, as a click would, so that removeSelected() has
        // something to remove.
        f.setup.lstPL->setCurrentIndex(f.playlist.index(0));
        f.playlist.removeSelected();
        f.setup.cmdCancel->click();
    });
    QCOMPARE(f.settings.values().gain, u"6"_s);
    // Two of the three entries are left: Cancel restores neither the removed entry nor the old
    // gain.
    QCOMPARE(f.playlist.count(), 2);
}

void TestFrmSetup::escAndEnterInPlaylistWindowReleaseToggle_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void TestFrmSetup::escAndEnterInPlaylistWindowReleaseToggle()
{
    QFETCH(int, key);
    Fixture f;
    f.fill(2);
    f.player.setPlToggle(true);
    f.setup.lstPL->setFocus();
    // The key goes to the list, which has the focus in use, and not to the window, so this also
    // shows that the list doesn't swallow it.
    QTest::keyClick(f.setup.lstPL, Qt::Key(key));
    QVERIFY(!f.setup.isVisible());
    QVERIFY(!f.setup.PLOnly);
    // The player's toggle must go off together with the window; otherwise its button would stay
    // pressed for a playlist that is no longer there.
    QVERIFY(!f.player.toggle);
    QCOMPARE(f.playlist.count(), 2);
}

// The names in the first column are the keys of the map in defButtons(). Some typed values use a
// comma and some a point, since both are accepted and stored as typed.
void TestFrmSetup::defButtons_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("restored");
    QTest::newRow("gain") << u"gain"_s << u"6"_s << u"13"_s;
    QTest::newRow("fade up") << u"fade up"_s << u"2,5"_s << u"1"_s;
    QTest::newRow("crossfade time") << u"crossfade"_s << u"9"_s << u"3"_s;
    QTest::newRow("start next") << u"start next"_s << u"0.5"_s << u"3"_s;
    QTest::newRow("loudness target") << u"loudness"_s << u"-20,5"_s << u"-18"_s;
    QTest::newRow("voice level") << u"voice level"_s << u"-3"_s << u"0"_s;
}

void TestFrmSetup::defButtons()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, restored);
    Fixture f;
    frmSetup& s = f.setup;
    // Ties an edit field to its button and, through a pointer to member, to the setting it feeds,
    // so one body can test all six fields.
    struct Row
    {
        QLineEdit* edit;
        QPushButton* def;
        QString SettingsValues::*value;
    };
    const QMap<QString, Row> rows{
        {u"gain"_s, {s.txtGain, s.cmdDefGain, &SettingsValues::gain}},
        {u"fade up"_s, {s.txtFadeUp, s.cmdDefFadeUpTime, &SettingsValues::fadeUp}},
        {u"crossfade"_s, {s.txtCross, s.cmdCrossDef, &SettingsValues::cross}},
        {u"start next"_s, {s.txtJingle, s.cmdStartNextDef, &SettingsValues::jingle}},
        {u"loudness"_s, {s.txtLoudness, s.cmdLoudnessDef, &SettingsValues::loudnessTarget}},
        {u"voice level"_s, {s.txtVoiceLevel, s.cmdVoiceLevelDef, &SettingsValues::voiceLevel}}};
    // For a name missing from the map, value() would return a row of null pointers, so a new data
    // row needs its entry in the map as well.
    const Row r = rows.value(field);
    // A second field that must keep its "2" when the button is clicked. It is the gain field,
    // except when gain itself is tested. 2 lies in the range of both.
    QLineEdit* other = r.edit == s.txtGain ? s.txtFadeUp : s.txtGain;
    r.edit->setText(typed);
    other->setText(u"2"_s);
    // The text is in the settings as soon as it is set, without OK and without leaving the field.
    QCOMPARE(f.settings.values().*r.value, typed);
    r.def->click();
    QCOMPARE(r.edit->text(), restored);
    QCOMPARE(f.settings.values().*r.value, restored);
    QCOMPARE(other->text(), u"2"_s);
}

// Keys are checked one at a time: a refused key leaves the field as it was, and the next one is
// tried on what is there. Where the text isn't a usable number yet, the show goes on with the
// value in the fourth column.
void TestFrmSetup::numberFieldsTakeTheirRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");  // typed into the emptied field
    QTest::addColumn<QString>("shown"); // what the field holds then
    QTest::addColumn<QString>("taken"); // what the show uses
    QTest::addColumn<QString>("told");  // part of the message on a refused key; empty: none
    const QString gainTold = u"gain reduction while speaking (dB) takes numbers from 0 to 40"_s;
    QTest::newRow("gain, point") << u"gain"_s << u"6.5"_s << u"6.5"_s << u"6.5"_s << QString();
    QTest::newRow("gain, comma") << u"gain"_s << u"6,5"_s << u"6,5"_s << u"6,5"_s << QString();
    QTest::newRow("gain, letters") << u"gain"_s << u"abc"_s << u""_s << u"13"_s << gainTold;
    // The e is refused and the digits around it are taken, which gives 19, a number inside the
    // range. The message still tells of the refused key.
    QTest::newRow("gain, exponent") << u"gain"_s << u"1e9"_s << u"19"_s << u"19"_s << gainTold;
    QTest::newRow("gain, minus") << u"gain"_s << u"-5"_s << u"5"_s << u"5"_s << gainTold;
    // 4 is taken, then 5 would make 45, above 40, so the field stays at 4.
    QTest::newRow("gain, above the range") << u"gain"_s << u"45"_s << u"4"_s << u"4"_s << gainTold;
    QTest::newRow("gain, a third decimal")
        << u"gain"_s << u"6.255"_s << u"6.25"_s << u"6.25"_s << u"at most 2 decimals"_s;
    QTest::newRow("gain, two separators")
        << u"gain"_s << u"6.5,"_s << u"6.5"_s << u"6.5"_s << gainTold;
    // 200/77 is 2.597..., and cut to two decimals that gives the upper limit of 2.59. The next row
    // types on past it and is told so.
    QTest::newRow("fade up, the longest that fades")
        << u"fade up"_s << u"2,59"_s << u"2,59"_s << u"2,59"_s << QString();
    QTest::newRow("fade up, 200/77 s") << u"fade up"_s << u"2.5975"_s << u"2.59"_s << u"2.59"_s
                                       << u"2.59 is the longest time that fades up"_s;
    // "2." is kept as the start of a longer number, but the 6 would make 2.6, above 2.59. The
    // unfinished "2." counts as a number and is what the settings hold.
    QTest::newRow("fade up, 2.6 s")
        << u"fade up"_s << u"2.6"_s << u"2."_s << u"2."_s << u"from 0 to 2.59"_s;
    // 3 is refused as the first key already, so the field stays empty and the show uses the
    // default of 1.
    QTest::newRow("fade up, 3 s") << u"fade up"_s << u"3"_s << u""_s << u"1"_s
                                  << u"The fade up time (sec) takes numbers"_s;
    QTest::newRow("crossfade, 30 s")
        << u"crossfade"_s << u"30"_s << u"30"_s << u"30"_s << QString();
    QTest::newRow("crossfade, 31 s") << u"crossfade"_s << u"31"_s << u"3"_s << u"3"_s
                                     << u"crossfade time (sec) takes numbers from 0 to 30"_s;
    // 60 itself is allowed, and so is the comma after it; the 5 would go past the limit.
    QTest::newRow("start next, 60 s")
        << u"start next"_s << u"60,5"_s << u"60,"_s << u"60,"_s << u"from 0 to 60"_s;
    // "-1" is outside the range from -23 to -14, but it must be accepted because -18 or -14,5
    // starts with it. Until the number is complete the show keeps -18, and no message appears.
    QTest::newRow("loudness, on the way")
        << u"loudness"_s << u"-1"_s << u"-1"_s << u"-18"_s << QString();
    QTest::newRow("loudness, in the range")
        << u"loudness"_s << u"-14,5"_s << u"-14,5"_s << u"-14,5"_s << QString();
    QTest::newRow("loudness, above the range")
        << u"loudness"_s << u"-13"_s << u"-1"_s << u"-18"_s
        << u"loudness target (LUFS) takes numbers from -23 to -14"_s;
    // The lower limit works in the same way: "-2" may still become -20, while "-24" can't lead to
    // a number in the range.
    QTest::newRow("loudness, below the range")
        << u"loudness"_s << u"-24"_s << u"-2"_s << u"-18"_s << u"from -23 to -14"_s;
    QTest::newRow("voice level, negative")
        << u"voice level"_s << u"-20"_s << u"-20"_s << u"-20"_s << QString();
    QTest::newRow("voice level, above the range")
        << u"voice level"_s << u"25"_s << u"2"_s << u"2"_s
        << u"voice level (dB) takes numbers from -20 to 20"_s;
}

void TestFrmSetup::numberFieldsTakeTheirRange()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, taken);
    QFETCH(QString, told);
    Fixture f;
    frmSetup& s = f.setup;
    const QMap<QString, std::pair<QLineEdit*, QString SettingsValues::*>> fields{
        {u"gain"_s, {s.txtGain, &SettingsValues::gain}},
        {u"fade up"_s, {s.txtFadeUp, &SettingsValues::fadeUp}},
        {u"crossfade"_s, {s.txtCross, &SettingsValues::cross}},
        {u"start next"_s, {s.txtJingle, &SettingsValues::jingle}},
        {u"loudness"_s, {s.txtLoudness, &SettingsValues::loudnessTarget}},
        {u"voice level"_s, {s.txtVoiceLevel, &SettingsValues::voiceLevel}}};
    const auto [edit, value] = fields.value(field);
    // The window has to be on the screen: the focus changes and the tooltip with the message
    // depend on it.
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // A message from the row before could still be showing and would be taken for this one's.
    QToolTip::hideText();
    edit->setFocus();
    edit->selectAll();
    // Empties the field by keyboard, so that the typed keys meet an empty field and pass the same
    // checks as a user's.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(f.settings.values().*value, taken);
    if (told.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(told), qPrintable(QToolTip::text()));
    }
    QToolTip::hideText();

    // Leaving the field shows the number the show uses.
    s.cmdOK->setFocus();
    // After the focus has moved, a left-over "-1" in the loudness field reads "-18" and an empty
    // gain field "13", while a text the show already uses, such as "2.", stays.
    QCOMPARE(edit->text(), taken);
}

// A file's value outside the range is shown as it was loaded, until the user changes it; a
// number left unfinished goes back when the window closes.
void TestFrmSetup::valuesOutsideTheRange()
{
    Fixture f;
    frmSetup& s = f.setup;
    // Goes in through the settings, as a loaded value does, and so bypasses the key checks, which
    // end at 40 for this field.
    f.settings.set(&SettingsValues::gain, u"50"_s);
    QCOMPARE(s.txtGain->text(), u"50"_s);
    // The cursor stands behind the text, so Backspace turns 50 into 5. Shortening a number that is
    // out of range must be allowed, or the user couldn't correct it.
    QTest::keyClick(s.txtGain, Qt::Key_Backspace);
    QCOMPARE(f.settings.values().gain, u"5"_s);

    f.setWith([&] {
        s.txtFadeUp->setFocus();
        s.txtFadeUp->selectAll();
        // The field is empty for the moment, but the settings still hold 1, and that is what the
        // field gets back once Esc has closed the window.
        QTest::keyClick(s.txtFadeUp, Qt::Key_Backspace);
        QCOMPARE(s.txtFadeUp->text(), QString());
        QTest::keyClick(s.txtFadeUp, Qt::Key_Escape);
    });
    QCOMPARE(s.txtFadeUp->text(), u"1"_s);
    QCOMPARE(f.settings.values().fadeUp, u"1"_s);
}

// Beside the fade-up time, how long the fade-up takes with it and the gain reduction.
void TestFrmSetup::fadeUpTakes_data()
{
    QTest::addColumn<QString>("gain");
    QTest::addColumn<QString>("fadeUp");
    QTest::addColumn<QString>("shown");
    // With the gain reduction fixed at 13, the label follows the fade-up time, though not in
    // proportion: 0 still takes 0.7 s, and 2.5 and 2.59 give the same 16.3 s.
    QTest::newRow("0 s") << u"13"_s << u"0"_s << u"fades up in 0.7 s"_s;
    QTest::newRow("1 s") << u"13"_s << u"1"_s << u"fades up in 1.1 s"_s;
    QTest::newRow("2.5 s") << u"13"_s << u"2,5"_s << u"fades up in 16.3 s"_s;
    QTest::newRow("2.59 s") << u"13"_s << u"2.59"_s << u"fades up in 16.3 s"_s;
    // At 1 s the gain reduction alone makes the difference: 1.1 s for 13 dB, 0.1 s for none.
    QTest::newRow("no reduction") << u"0"_s << u"1"_s << u"fades up in 0.1 s"_s;
    QTest::newRow("largest reduction, longest time")
        << u"40"_s << u"2.59"_s << u"fades up in 50.1 s"_s;
    QTest::newRow("the longest of all, from a file")
        << u"1000"_s << u"3"_s << u"fades up in 125.1 s"_s;
    // A negative reduction makes the music louder during speech, so there is nothing to bring back
    // up and the label says so instead of giving a time.
    QTest::newRow("a raise from a file") << u"-7"_s << u"1"_s << u"no fade up"_s;
    QTest::newRow("no number: the defaults") << u""_s << u""_s << u"fades up in 1.1 s"_s;
}

void TestFrmSetup::fadeUpTakes()
{
    QFETCH(QString, gain);
    QFETCH(QString, fadeUp);
    QFETCH(QString, shown);
    Fixture f;
    // Both numbers are set in the settings and not typed, since 1000, 3 and -7 would be refused by
    // the fields but can come from a file.
    f.settings.set(&SettingsValues::gain, gain);
    f.settings.set(&SettingsValues::fadeUp, fadeUp);
    QCOMPARE(f.setup.lblFadeUpTakes->text(), shown);
    const QLabel* l = f.setup.lblFadeUpTakes;
    // The label has a fixed width, so the longest of the texts, 125.1 s, has to fit as well.
    QVERIFY(l->fontMetrics().horizontalAdvance(l->text()) <= l->width());
}

// The last column is in the form lists() gives: name and path joined by a bar, the entries
// separated by semicolons.
void TestFrmSetup::remove_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("left");
    QTest::newRow("only entry") << 1 << 0 << QString();
    QTest::newRow("entry 1 of 5") << 5 << 1
                                  << u"Name 0|/music/Name 0.mp3;Name 2|/music/Name 2.mp3;"
                                     u"Name 3|/music/Name 3.mp3;Name 4|/music/Name 4.mp3"_s;
    QTest::newRow("last entry") << 2 << 1 << u"Name 0|/music/Name 0.mp3"_s;
    QTest::newRow("nothing selected")
        << 2 << -1 << u"Name 0|/music/Name 0.mp3;Name 1|/music/Name 1.mp3"_s;
    QTest::newRow("empty list") << 0 << -1 << QString();
}

void TestFrmSetup::remove()
{
    QFETCH(int, entries);
    QFETCH(int, selected);
    QFETCH(QString, left);
    Fixture f;
    f.fill(entries);
    // Makes the fourth entry the current one, which i() reports as 3, counted from 0. Removing an
    // entry must not shift it, not even when the list becomes shorter than that.
    f.state.pickEntry(4);
    f.setup.lstPL->clearSelection();
    f.playlist.select(selected);
    f.setup.cmdDel->click();
    QCOMPARE(lists(f.setup, f.playlist), left);
    // Removing doesn't pass the selection on to the next row. A second click on Remove therefore
    // can't delete another entry by accident.
    QCOMPARE(f.playlist.selected(), -1);
    QCOMPARE(f.state.i(), 3);
    // Remove again with nothing selected changes nothing.
    f.playlist.removeSelected();
    QCOMPARE(lists(f.setup, f.playlist), left);
}

void TestFrmSetup::clearList()
{
    Fixture f;
    // The first click meets an empty list and must simply leave it empty.
    f.setup.cmdCL->click();
    QCOMPARE(f.playlist.count(), 0);
    f.fill(4);
    f.playlist.select(2);
    f.setup.cmdCL->click();
    QCOMPARE(f.playlist.count(), 0);
    // The view's model is checked beside the playlist's own count, so that rows left standing in
    // the window would be noticed.
    QCOMPARE(f.setup.lstPL->model()->rowCount(), 0);
    QCOMPARE(f.playlist.selected(), -1);
}

void TestFrmSetup::sameFileTwiceGivesTwoEntries()
{
    Fixture f;
    const PlaylistEntry e{u"a"_s, u"/m/a.mp3"_s};
    // appendEntries() returns how many entries it took, here 1 both times: equal entries aren't
    // merged, so a show can play a track more than once.
    QCOMPARE(f.playlist.appendEntries({e}), 1);
    QCOMPARE(f.playlist.appendEntries({e}), 1);
    QCOMPARE(lists(f.setup, f.playlist), u"a|/m/a.mp3;a|/m/a.mp3"_s);
    QCOMPARE(f.playlist.entries(), (QList<PlaylistEntry>{e, e}));
}

void TestFrmSetup::entryLimit()
{
    Fixture f;
    // Leaves room for three, so the five that follow are taken in part.
    f.fill(maxEntries - 3);
    QCOMPARE(f.playlist.count(), maxEntries - 3);
    QVERIFY(f.messages.shown.isEmpty());

    QList<PlaylistEntry> more;
    for (int k = 0; k < 5; ++k)
        more.append({u"More %1"_s.arg(k), u"/more/%1.mp3"_s.arg(k)});
    // Three of the five fit and the last two are dropped, so the list ends with "More 2" at index
    // maxEntries - 1.
    QCOMPARE(f.playlist.appendEntries(more), 3);
    QCOMPARE(f.playlist.count(), maxEntries);
    QCOMPARE(f.setup.lstPL->model()->rowCount(), maxEntries);
    QCOMPARE(f.playlist.name(maxEntries - 1), u"More 2"_s);
    QCOMPARE(f.playlist.path(maxEntries - 1), u"/more/2.mp3"_s);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown[0].text.contains(u"32,767"_s));
    // The message gives the limit and also how many were left out, 5 - 3 = 2.
    QVERIFY(f.messages.shown[0].text.contains(u"2 of the 5"_s));

    // A full list takes nothing more and says so once per attempt.
    QCOMPARE(f.playlist.appendEntries({{u"x"_s, u"/x.mp3"_s}}), 0);
    QCOMPARE(f.playlist.count(), maxEntries);
    QCOMPARE(f.messages.shown.size(), 2);
    // Adding nothing to a full list loses nothing, so it must not bring up a third message.
    QCOMPARE(f.playlist.appendEntries({}), 0);
    QCOMPARE(f.messages.shown.size(), 2);
}

void TestFrmSetup::entryLimitFromSetupFile()
{
    Fixture f;
    // Two entries that have to go. If replaceEntries() counted them in, a full set of new entries
    // would go over the limit and bring up the message.
    f.fill(2);
    QList<PlaylistEntry> entries;
    for (int k = 0; k < maxEntries; ++k)
        entries.append({QString::number(k), u"/p/%1"_s.arg(k)});
    f.playlist.replaceEntries(entries);
    QCOMPARE(f.playlist.count(), maxEntries);
    QCOMPARE(f.playlist.name(0), u"0"_s);
    QCOMPARE(f.playlist.entries(), entries);
    QVERIFY(f.messages.shown.isEmpty());
}

void TestFrmSetup::playlistInterface()
{
    Fixture f;
    f.fill(3);
    QCOMPARE(f.playlist.count(), 3);
    QCOMPARE(f.playlist.name(1), u"Name 1"_s);
    QCOMPARE(f.playlist.path(1), u"/music/Name 1.mp3"_s);
    // One before the first, one past the last and one far outside: all three give an empty string,
    // so callers may ask for a row without checking its number.
    for (const int outside : {-1, 3, 1000}) {
        QVERIFY(f.playlist.name(outside).isEmpty());
        QVERIFY(f.playlist.path(outside).isEmpty());
    }
    f.playlist.select(2);
    QCOMPARE(f.playlist.selected(), 2);
    // Neither a row past the end nor -1 changes the selection; to have nothing selected, the
    // view's clearSelection() is used elsewhere in these tests.
    f.playlist.select(7);
    f.playlist.select(-1);
    QCOMPARE(f.playlist.selected(), 2);
}

void TestFrmSetup::doubleClickEmits()
{
    Fixture f;
    f.fill(3);
    f.setup.show();
    // visualRect() needs a laid-out list, so the window is shown before the row's place is asked
    // for.
    QVERIFY(QTest::qWaitForWindowExposed(&f.setup));
    QSignalSpy spy(&f.setup, &frmSetup::lstPLDoubleClicked);
    const QRect item = f.setup.lstPL->visualRect(f.playlist.index(1));
    // The mouse events go to the viewport, the part of an item view that receives them. The whole
    // series of clicks must give one signal, and the clicked row must be selected by then.
    QTest::mouseClick(f.setup.lstPL->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(f.setup.lstPL->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseRelease(f.setup.lstPL->viewport(), Qt::LeftButton, {}, item.center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.playlist.selected(), 1);
}

void TestFrmSetup::hoverColours()
{
    Fixture f;
    frmSetup& s = f.setup;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    const QColor grey(153, 153, 153);

    // Starts on bare background, so that going to the label is a real move and enters it. At 6600
    // twips the point lies between the text frame, which ends at 6495, and the buttons, which
    // start at 6720.
    QTest::mouseMove(&s, QPoint(twips(3000), twips(6600)));
    // Touching one credit label greys both, since together they form one link.
    QTest::mouseMove(s.lblCredit2, QPoint(2, 2));
    QTRY_COMPARE(textColour(s.lblCredit1), grey);
    QCOMPARE(textColour(s.lblCredit2), grey);
    QTest::mouseMove(s.lblWeb, QPoint(2, 2));
    QTRY_COMPARE(textColour(s.lblWeb), QColor(255, 0, 0));
    // Over another control nothing changes.
    QTest::mouseMove(s.txtGain, QPoint(2, 2));
    QCOMPARE(textColour(s.lblWeb), QColor(255, 0, 0));
    QCOMPARE(textColour(s.lblCredit1), grey);
    // Over the bare background both go back.
    QTest::mouseMove(&s, QPoint(twips(3000), twips(6600)));
    // Makes sure that the point is still bare. A control placed there later would fail here, where
    // the reason is plain, and not in the colour checks below.
    QCOMPARE(s.childAt(QPoint(twips(3000), twips(6600))), nullptr);
    QTRY_COMPARE(textColour(s.lblWeb), QColor(0, 0, 128));
    QCOMPARE(textColour(s.lblCredit1), QColor(Qt::black));
    QCOMPARE(textColour(s.lblCredit2), QColor(Qt::black));
}

void TestFrmSetup::linkClicks()
{
    Fixture f;
    frmSetup& s = f.setup;
    QList<QUrl> opened;
    // Replaces the fixture's opener with one that records the address and still reports failure.
    s.setUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return false;
    });
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    for (QLabel* about : {s.lblCredit1, s.lblCredit2, s.lblLogo1, s.lblLogo2})
        QTest::mouseClick(about, Qt::LeftButton);
    // Four labels were clicked once each, and all of them lead to the player's About command
    // instead of the opener.
    QCOMPARE(f.player.aboutCalls, 4);
    QVERIFY(opened.isEmpty());

    // The opener fails here: nothing else happens and the window stays as it was.
    QTest::mouseClick(s.lblWeb, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl(u"https://vandrel.example.org"_s)});
    QVERIFY(s.isVisible());
    QCOMPARE(f.player.aboutCalls, 4);
}

void TestFrmSetup::addAppendsFromBrowser()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The mixed case tests both the filter and the order: the .MP3 file must be listed, A must
    // come before b, and the .wav file must stay out.
    for (const char* name : {"b - two.mp3", "A - one.MP3", "c.wav"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        // Opening for writing is enough to create the file; it stays empty, as just its name
        // matters here.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Fixture f;
    f.settings.setBrowseFolder(dir.path());
    bool browserSeen = false;
    QTimer::singleShot(0, &f.setup, [&] {
        auto* browser = qobject_cast<frmBrowse*>(QApplication::activeModalWidget());
        // If something else is the active window, the function returns and browserSeen stays
        // false, which fails the test after the click.
        if (!browser)
            return;
        browserSeen = browser->parentWidget() == &f.setup;
        browser->filelist->selectAll();
        browser->cmdOk->click();
    });
    f.setup.cmdAdd->click();
    QVERIFY(browserSeen);
    // The names in the list are the file names without their extension, while the paths keep it as
    // written on disk.
    QCOMPARE(lists(f.setup, f.playlist),
             u"A - one|%1/A - one.MP3;b - two|%1/b - two.mp3"_s.arg(dir.path()));
    QCOMPARE(f.settings.browseFolder(), dir.path());
}

void TestFrmSetup::fileCommandsAreWired()
{
    Fixture f;
    f.setup.cmdOpenPL->click();
    f.setup.cmdSavePL->click();
    f.setup.cmdLoadSet->click();
    f.setup.cmdSaveSet->click();
    // Every dialog was cancelled: each command asked once and changed nothing.
    QCOMPARE(f.dialogs.openRequests.size(), 2);
    QCOMPARE(f.dialogs.saveRequests.size(), 2);
    // The requests are in the order of the clicks, so the first belongs to the playlist and the
    // second to the setup file. This catches two buttons wired the wrong way round.
    QCOMPARE(f.dialogs.openRequests[0].pattern, u"*.M3U *.M3U8"_s);
    QCOMPARE(f.dialogs.openRequests[1].pattern, u"*.VDL"_s);
    QCOMPARE(f.playlist.count(), 0);
    QVERIFY(f.messages.shown.isEmpty());
}

// In playlist-only mode the window shows the list and its buttons, and no part of the frames
// below them, also at its full height without a window manager's frame.
void TestFrmSetup::playlistOnlyShowsNothingBelowTheList()
{
    Fixture f;
    frmSetup& s = f.setup;
    f.player.setPlToggle(true);
    QVERIFY(s.PLOnly);
    for (const int outer : {twips(3550), twips(3600)}) {
        // Takes off the height of the frame, if there is one, to reach the wanted outer height.
        // Without a frame the difference is 0, and the inner area is as tall as it can get, which
        // is when a frame below the list would be seen first.
        s.resize(s.width(), outer - (s.frameGeometry().height() - s.height()));
        // Looks at direct children only, as the widgets inside fraPL belong to the list and are
        // meant to show.
        for (QWidget* child : s.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child == s.fraPL || child == s.lstPL || !child->isVisibleTo(&s))
                continue;
            QVERIFY2(!child->geometry().intersects(s.rect()),
                     qPrintable(QString::fromLatin1(child->metaObject()->className()) + u' ' +
                                captionOf(child)));
        }
    }
    f.player.setPlToggle(false);
    s.FullSet();
    // A frame that had been hidden for good, and not just for the playlist form, would pass the
    // loop above, so its return is checked as well.
    QVERIFY(s.fraJingles->isVisibleTo(&s));
}

void TestFrmSetup::voiceChoice()
{
    Fixture f;
    frmSetup& s = f.setup;
    QCOMPARE(s.lblVoice->geometry(), tw(5880, 5535, 465, 255));
    QCOMPARE(s.cboVoice->geometry(), tw(6360, 5505, 1335, 315));
    QCOMPARE(s.lblVoice->text(), u"Voice:"_s);
    QCOMPARE(f.settings.values().voice, u"de"_s);
    QCOMPARE(s.cboVoice->currentText(), u"German"_s);
    QStringList names;
    for (int k = 0; k < s.cboVoice->count(); ++k)
        names << s.cboVoice->itemText(k);
    QVERIFY(names.contains(u"Russian"_s) && names.contains(u"Japanese"_s));
    QStringList sorted = names;
    // Sorts a copy by the rule the box should follow, regardless of case, and compares it with the
    // order in which the box lists the names.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(names, sorted);

    // Names longer than the box are whole in its list and in its tooltip.
    const QFontMetrics metrics(s.cboVoice->view()->font());
    for (const QString& name : names)
        QVERIFY2(metrics.horizontalAdvance(name) < s.cboVoice->view()->minimumWidth(),
                 qPrintable(name));
    QCOMPARE(s.cboVoice->toolTip(), u"German"_s);

    // The setting holds the code and the box shows the name for it, so a change made in the
    // settings, as by loading a file, must move the box and its tooltip.
    QVERIFY(f.settings.set(&SettingsValues::voice, u"ru"_s));
    QCOMPARE(f.settings.values().voice, u"ru"_s);
    QCOMPARE(s.cboVoice->currentText(), u"Russian"_s);
    QCOMPARE(s.cboVoice->toolTip(), u"Russian"_s);
    // An unknown code is refused with false and the earlier choice stays, so a bad value can't
    // leave the show without a voice.
    QVERIFY(!f.settings.set(&SettingsValues::voice, u"xx"_s));
    QCOMPARE(f.settings.values().voice, u"ru"_s);
    // In full mode beside the phrases, and wholly inside the window.
    for (QWidget* w : {static_cast<QWidget*>(s.lblVoice), static_cast<QWidget*>(s.cboVoice),
                       static_cast<QWidget*>(s.cmdPronunciations)}) {
        QVERIFY(s.rect().contains(w->geometry()));
        QVERIFY(!w->geometry().intersects(s.fraText->geometry()));
        QVERIFY(!w->geometry().intersects(s.lblCredit2->geometry()));
    }
}

// The closed box elides a name too long for it; the tooltip and the open list show it whole.
void TestFrmSetup::voiceNamesWhole()
{
    Fixture f;
    frmSetup& s = f.setup;
    auto* box = qobject_cast<ElidedComboBox*>(s.cboVoice);
    QVERIFY(box);
    const QFontMetrics metrics(box->view()->font());
    // Looks for the widest name in pixels, which needn't be the one with the most letters.
    int longest = 0;
    for (int k = 1; k < box->count(); ++k) {
        if (metrics.horizontalAdvance(box->itemText(k)) >
            metrics.horizontalAdvance(box->itemText(longest)))
            longest = k;
    }
    const QString name = box->itemText(longest);
    // A condition for the rest: if the widest name fitted into the box, nothing would be elided
    // and the checks below would prove nothing.
    QVERIFY2(box->fontMetrics().horizontalAdvance(name) > box->width(), qPrintable(name));
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));

    box->setCurrentIndex(longest);
    QCOMPARE(box->toolTip(), name);
    QVERIFY(box->shownText() != name);
    // U+2026 is the single ellipsis character, not three full stops.
    QVERIFY(box->shownText().endsWith(QChar(0x2026)));
    QVERIFY(box->fontMetrics().horizontalAdvance(box->shownText()) < box->width());
    // Found by its code and not by its position, which depends on the sorted names. A short name
    // must be shown without the ellipsis.
    box->setCurrentIndex(box->findData(u"de"_s));
    QCOMPARE(box->shownText(), u"German"_s);

    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    // The viewport leaves out a vertical scroll bar, so this is the room a name really has in the
    // open list.
    QVERIFY2(box->view()->viewport()->width() > metrics.horizontalAdvance(name),
             qPrintable(u"%1: list %2, name %3"_s.arg(name)
                            .arg(box->view()->viewport()->width())
                            .arg(metrics.horizontalAdvance(name))));
    box->hidePopup();
    s.hide();
}

void TestFrmSetup::pronunciationsLoadAtStart()
{
    const QString path = PronunciationFile::path();
    // Checked before anything is written, so that a path outside the test's own folder stops the
    // test instead of costing the user a file.
    QVERIFY(path.startsWith(m_config.path()));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# mine\nAC/DC = A C D C\nbroken line\nfeat. = featuring\n");
    file.close();
    {
        Fixture f;
        QCOMPARE(f.settings.pronunciations().size(), 2);
        // Waits for the message because the fixture puts its fake in after the window has been
        // built; a message sent during construction would not reach it.
        QTRY_COMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.shown.first().text.contains(u"line 3: broken line"_s),
                 qPrintable(f.messages.shown.first().text));
    }
    // Removed so that the next window finds no file; a missing list must be taken as an empty one,
    // without a message.
    QVERIFY(QFile::remove(path));
    Fixture empty;
    QVERIFY(empty.settings.pronunciations().isEmpty());
    // That nothing comes can't be waited for as such, so the event loop runs for a moment to give
    // a late message its chance.
    QTest::qWait(10);
    QVERIFY(empty.messages.shown.isEmpty());
}

void TestFrmSetup::pronunciationEditor()
{
    QTemporaryDir dir;
    // The folder "sub" doesn't exist yet, so saving has to create it.
    const QString path = dir.filePath(u"sub/pronunciations.txt"_s);
    FakeMessages messages;
    {
        frmPronunciations editor(path, messages);
        QVERIFY(editor.txtList->toPlainText().isEmpty());
        editor.txtList->setPlainText(u"Sigur Rós = Sigur Ross\nno pair\n"_s);
        QVERIFY(editor.save());
        // The line without a pair is left out of pairs() and reported, but it doesn't stop the
        // saving and isn't lost: it is in the file and comes back when the editor is opened again.
        QCOMPARE(editor.pairs(), (QList<Pronunciation>{{u"Sigur Rós"_s, u"Sigur Ross"_s}}));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown.first().text.contains(u"line 2: no pair"_s));
    }
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file is UTF-8: the ó is stored as the two bytes C3 B3. No rule lines appear, since the
    // clean-up switches are off.
    QCOMPARE(saved.readAll(), "Sigur R\xC3\xB3s = Sigur Ross\nno pair\n"_ba);
    saved.close();
    {
        frmPronunciations editor(path, messages);
        QCOMPARE(editor.txtList->toPlainText(), u"Sigur Rós = Sigur Ross\nno pair\n"_s);
    }

    // A file that cannot be read is not offered for saving over.
    messages.shown.clear();
    // The folder itself is given as the file. If saving were possible now, the empty text would
    // replace a list the user hasn't seen.
    frmPronunciations unreadable(dir.path(), messages);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(!unreadable.cmdSave->isEnabled());
    QVERIFY(unreadable.txtList->isReadOnly());

    // A file that cannot be written is named, and the editor stays open with the text.
    messages.shown.clear();
    QFile blocker(dir.filePath(u"file"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // An ordinary file stands where the folder would have to be, so neither folder nor list can be
    // created. Unlike a missing write permission, this also holds for a user who may write
    // everywhere.
    frmPronunciations unwritable(dir.filePath(u"file/pronunciations.txt"_s), messages);
    unwritable.txtList->setPlainText(u"a = b"_s);
    QVERIFY(!unwritable.save());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(unwritable.txtList->toPlainText(), u"a = b"_s);
}

void TestFrmSetup::pronunciationsButtonOpensTheEditor()
{
    Fixture f;
    QCOMPARE(f.setup.cmdPronunciations->text(), u"Pronunciations..."_s);
    bool opened = false;
    QTimer::singleShot(0, &f.setup, [&opened] {
        auto* editor = qobject_cast<frmPronunciations*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        opened = true;
        editor->txtList->setPlainText(u"feat. = featuring"_s);
        // Saving closes the editor, which lets the click on the button below return; the pairs are
        // then in the settings.
        editor->cmdSave->click();
    });
    f.setup.cmdPronunciations->click();
    QVERIFY(opened);
    QCOMPARE(f.settings.pronunciations(), (QList<Pronunciation>{{u"feat."_s, u"featuring"_s}}));
    // Takes the saved list out of the folder that all the fixtures share, or later windows would
    // load it. It also shows that the button opened the editor on the usual file.
    QVERIFY(QFile::remove(PronunciationFile::path()));
}

void TestFrmSetup::announcementButtonOpensItsWindow()
{
    Fixture f;
    QCOMPARE(f.setup.cmdAnnouncement->text(), u"Announce&ment..."_s);
    QCOMPARE(f.setup.cmdAnnouncement->parentWidget(), f.setup.fraText);
    QString title;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, &f.setup, [&] {
        auto* window = qobject_cast<frmAnnouncement*>(QApplication::activeModalWidget());
        if (!window)
            return;
        title = window->windowTitle();
        // The settings window must be the parent, so that the new window stays above it while it
        // is modal.
        owner = window->parentWidget();
        window->txtTemplates->setPlainText(u"{artist}: {title}"_s);
        // Brings the announcement window to an end and hands over its template; without it the
        // click on the button would not return.
        window->cmdOK->click();
    });
    f.setup.cmdAnnouncement->click();
    QCOMPARE(title, u"Announcement"_s);
    QCOMPARE(owner, &f.setup);
    // The template is stored with its placeholders as they were typed, not filled in.
    QCOMPARE(f.settings.values().templates, QStringList{u"{artist}: {title}"_s});
}

void TestFrmSetup::asRunButtonOpensItsWindow()
{
    Fixture f;
    QCOMPARE(f.setup.cmdAsRun->parentWidget(), f.setup.fraPL);
    // Visible in the full form; fullSetPlaylistOnlyTwiceEqualsOnce() checks that the playlist form
    // hides it.
    QVERIFY(f.setup.cmdAsRun->isVisibleTo(&f.setup));
    QString title;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, &f.setup, [&] {
        auto* window = qobject_cast<frmAsRun*>(QApplication::activeModalWidget());
        if (!window)
            return;
        title = window->windowTitle();
        owner = window->parentWidget();
        // click() flips the box, so the final check, which wants the log on, relies on it being
        // off by default.
        window->chkAsRunLog->click();
        window->cmdClose->click();
    });
    f.setup.cmdAsRun->click();
    QCOMPARE(title, u"As-run log"_s);
    QCOMPARE(owner, &f.setup);
    // The window has a Close button and no OK here: the change is in the settings once it is
    // closed.
    QVERIFY(f.settings.values().asRunLog);
}

QTEST_MAIN(TestFrmSetup)
#include "tst_frmsetup.moc"
