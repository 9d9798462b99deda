// The settings window's parts of the show: the jingles frame, the "not announced" toggle, the
// running order rearranged while a track plays, and the voice test.
#include "FakeClock.h"
#include "FakeMediaPlayer.h"
#include "FakePlayerWindow.h"
#include "FakeSpeechCharacter.h"
#include "FileCommandFakes.h"
#include "SequencerFakes.h"
#include "ShowData.h"
#include "TestMedia.h"

#include "locations/EntryFolder.h"
#include "platform/SpeechEngine.h"
#include "player/RunningOrder.h"
#include "player/Sequencer.h"
#include "player/ShowState.h"
#include "player/Transport.h"
#include "player/VoiceTest.h"
#include "playlist/EntryMove.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRules.h"
#include "settings/ShowSettings.h"
#include "ui/frmBrowse.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Joins the settings window, sequencer and transport to one playlist and one state, with fakes for
// the players, voice, display and clock. The shared data comes from the base class, so it exists
// before the members that take references to it. The playlist starts with five entries, Name 0 to
// Name 4.
struct Fixture : ShowData
{
    Fixture()
    {
        // The window takes the player in its constructor, so the link back can be set only once
        // both exist.
        player.setup = &setup;
        setup.setMessages(messages);
        setup.setFileDialogs(dialogs);
        seq.attach(playlist, settings, folder);
        RunningOrder::follow(playlist, s, setup);
        QList<PlaylistEntry> entries;
        for (int k = 0; k < 5; ++k)
            entries.append({u"Name %1"_s.arg(k), u"/music/Name %1.mp3"_s.arg(k)});
        playlist.appendEntries(entries);
    }

    // Plays on until entry k plays.
    void playTo(int k)
    {
        // Each round plays out one track: with no speech queued and the player stopped, the clock
        // runs until the index changes. Entries count from 0, so playTo(2) ends on Name 2.
        seq.Play();
        while (s.i() < k) {
            spk.queued = 0;
            mp1.state = IMediaPlayer::Stopped;
            const int before = s.i();
            clock.advanceUntil([&] { return s.i() != before; }, 30);
        }
        // Clears the speech for entry k as well and lets the clock run on, so that tests start
        // from a playing track.
        spk.queued = 0;
        clock.advance(2);
    }

    QString order() const
    {
        // One digit per entry, taken from the end of its name: 40123 means that Name 4 moved to
        // the top. A question mark shows an entry whose path no longer matches its name. This
        // works for single-digit names.
        QStringList out;
        for (const PlaylistEntry& e : playlist.entries())
            out << (e.path == u"/music/"_s + e.name + u".mp3"_s ? e.name.right(1) : u"?"_s);
        return out.join(QString());
    }

    ShowState& s = state;
    FakePlayerWindow player;
    // Members are built in the order they are declared, so keep setup below player and s, seq
    // below the fakes it takes, and transport below seq.
    frmSetup setup{player, s, playlist, jingles, settings, folder};
    FakeMessages messages;
    FakeFileDialogs dialogs;
    FakeClock clock;
    FakeMediaPlayer mp1, mp2, mp3;
    FakeSpeechCharacter spk;
    FakeDisplay display;
    Sequencer seq{s, mp1, spk, display, clock};
    Transport transport{s, seq, mp1, mp2, mp3, spk, display};
};

} // namespace

class TestShowSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jinglesFrame()
    {
        QTemporaryDir dir;
        for (const char* name : {"Gong.mp3", "Chime.mp3"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Fixture f;
        frmSetup& s = f.setup;
        f.settings.setBrowseFolder(dir.path());
        // Queued before the click, because the browse window is modal and holds up the click until
        // it closes. The timer fires in that window's event loop.
        QTimer::singleShot(0, &s, [] {
            if (auto* browser = qobject_cast<frmBrowse*>(QApplication::activeModalWidget())) {
                browser->filelist->selectAll();
                browser->cmdOk->click();
            }
        });
        s.cmdAddJingle->click();
        QCOMPARE(f.jingles.count(), 2);
        // Gong was created first, yet Chime leads: the files arrive in name order.
        QCOMPARE(f.jingles.name(0), u"Chime"_s);
        QCOMPARE(f.settings.jinglePaths(),
                 (QStringList{dir.filePath(u"Chime.mp3"_s), dir.filePath(u"Gong.mp3"_s)}));
        // The playlist is not touched.
        QCOMPARE(f.playlist.count(), 5);

        s.cmdDelJingle->click(); // nothing selected
        QCOMPARE(f.jingles.count(), 2);
        // Row 0 is Chime, so Gong must be what remains.
        s.lstJingles->setCurrentIndex(f.jingles.index(0));
        s.cmdDelJingle->click();
        QCOMPARE(f.settings.jinglePaths(), QStringList{dir.filePath(u"Gong.mp3"_s)});
        QCOMPARE(s.lstJingles->model()->index(0, 0).data().toString(), u"Gong"_s);
        s.cmdCLJingle->click();
        QVERIFY(f.settings.jinglePaths().isEmpty());
        QCOMPARE(s.lstJingles->model()->rowCount(), 0);

        // Set in the settings and not through the window, so the list has to follow by itself. It
        // shows the friendly name while the settings keep the full path.
        f.settings.setJinglePaths({u"/j/One - Two.wav"_s, u"x"_s});
        QCOMPARE(s.lstJingles->model()->index(0, 0).data().toString(),
                 friendly(u"/j/One - Two.wav"_s));
        QCOMPARE(f.settings.jinglePaths(), (QStringList{u"/j/One - Two.wav"_s, u"x"_s}));
    }

    void toggles_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("crossfade") << u"crossfade"_s;
        QTest::newRow("level tracks") << u"level tracks"_s;
    }
    void toggles()
    {
        QFETCH(QString, box);
        Fixture f;
        const bool crossfade = box == u"crossfade"_s;
        QCheckBox* check = crossfade ? f.setup.chkCross : f.setup.chkLevel;
        // A pointer to member lets one test body cover both settings.
        bool SettingsValues::*value =
            crossfade ? &SettingsValues::crossfade : &SettingsValues::levelTracks;
        QVERIFY(!(f.settings.values().*value));
        check->click();
        QVERIFY(f.settings.values().*value);
        // The click went from box to setting; this goes the other way.
        f.settings.set(value, false);
        QVERIFY(!check->isChecked());
    }

    void notAnnouncedToggle()
    {
        Fixture f;
        frmSetup& s = f.setup;
        // Good only until the rows move, so the later checks ask the model for a fresh index.
        const QModelIndex item = f.playlist.index(1);
        // Stands in for a right click on row 1. The menu must open without blocking, since the
        // next checks run while it is visible.
        Q_EMIT s.lstPL->customContextMenuRequested(s.lstPL->visualRect(item).center());
        QCOMPARE(f.playlist.selected(), 1);
        QVERIFY(s.mnuPL->isVisible());
        QVERIFY(!s.mnuNotAnnounced->isChecked());
        // Triggering the action does not close the menu, hence the hide after it.
        s.mnuNotAnnounced->trigger();
        s.mnuPL->hide();
        QVERIFY(!f.playlist.announced(1));
        QVERIFY(f.playlist.announced(0));
        // The mark is an icon beside the entry; its text stays the same.
        QVERIFY(!item.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(item.data().toString(), u"Name 1"_s);
        QVERIFY(f.playlist.entries().at(1).noAnnounce);

        // The mark goes with the entry when it moves, and back in with a reload.
        s.lstPL->setCurrentIndex(f.playlist.index(1));
        // Moves the marked entry from row 1 to row 0, so the two rows swap their announced state.
        QTest::keyClick(s.lstPL, Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(!f.playlist.announced(0));
        QVERIFY(f.playlist.announced(1));
        // A copy, since the model's own list is about to be replaced. Each entry carries its mark
        // in noAnnounce.
        const QList<PlaylistEntry> saved = f.playlist.entries();
        f.playlist.replaceEntries(saved);
        QVERIFY(!f.playlist.announced(0));

        Q_EMIT s.lstPL->customContextMenuRequested(
            s.lstPL->visualRect(f.playlist.index(0)).center());
        QVERIFY(s.mnuNotAnnounced->isChecked());
        s.mnuNotAnnounced->trigger();
        s.mnuPL->hide();
        QVERIFY(f.playlist.announced(0));
        // Without the mark the row gives no decoration at all, rather than an empty icon.
        QVERIFY(f.playlist.index(0).data(Qt::DecorationRole).isNull());
    }

    void indexFollowsTheMovedEntry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("expected");
        // Both from and to are rows as they stand before and after the move. With index 2, moving
        // 0 to 3 takes an entry from above it and gives 1; moving 4 to 1 puts one above it and
        // gives 3.
        QTest::newRow("the entry itself, down") << 2 << 2 << 4 << 4;
        QTest::newRow("the entry itself, up") << 2 << 2 << 0 << 0;
        QTest::newRow("one from before to after") << 2 << 0 << 3 << 1;
        QTest::newRow("one from after to before") << 2 << 4 << 1 << 3;
        // Landing exactly on the index depends on the side: from 1 the old entry shifts up to 1,
        // from 3 it shifts down to 3.
        QTest::newRow("onto its place from before") << 2 << 1 << 2 << 1;
        QTest::newRow("onto its place from after") << 2 << 3 << 2 << 3;
        QTest::newRow("all before it") << 2 << 0 << 1 << 2;
        QTest::newRow("all after it") << 2 << 4 << 3 << 2;
        // -1 is no row and must come through unchanged.
        QTest::newRow("nothing current") << -1 << 0 << 4 << -1;
    }

    void indexFollowsTheMovedEntry()
    {
        QFETCH(int, index);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, expected);
        QCOMPARE(indexAfterMove(index, from, to), expected);
    }

    // Entry 2 plays; then an entry moves and the track ends.
    void runningOrder_data()
    {
        // The column i is the row where Name 2 ends up, and next is the entry below it. In 40123
        // Name 2 stands at row 3, so Name 3 follows.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("i");
        QTest::addColumn<QString>("next");
        QTest::newRow("after to before, dragged")
            << u"drag"_s << 4 << 0 << u"40123"_s << 3 << u"Name 3"_s;
        QTest::newRow("before to after, dragged")
            << u"drag"_s << 0 << 4 << u"12340"_s << 1 << u"Name 3"_s;
        QTest::newRow("across it, dragged")
            << u"drag"_s << 1 << 3 << u"02314"_s << 1 << u"Name 3"_s;
        QTest::newRow("behind it, dragged")
            << u"drag"_s << 4 << 3 << u"01243"_s << 2 << u"Name 4"_s;
        // What follows depends on the new place and not on what has been played: Name 0 comes
        // again.
        QTest::newRow("itself to the top, dragged")
            << u"drag"_s << 2 << 0 << u"20134"_s << 0 << u"Name 0"_s;
        QTest::newRow("itself up, Ctrl+Up")
            << u"keys"_s << 2 << 1 << u"02134"_s << 1 << u"Name 1"_s;
        QTest::newRow("itself down, Ctrl+Down")
            << u"keys"_s << 2 << 3 << u"01324"_s << 3 << u"Name 4"_s;
        QTest::newRow("the next one up, Ctrl+Up")
            << u"keys"_s << 3 << 2 << u"01324"_s << 3 << u"Name 4"_s;
        // The target lies outside the list and serves just to choose the key.
        QTest::newRow("the top one up: nothing")
            << u"keys"_s << 0 << -1 << u"01234"_s << 2 << u"Name 3"_s;
        QTest::newRow("the last one down: nothing")
            << u"keys"_s << 4 << 5 << u"01234"_s << 2 << u"Name 3"_s;
    }

    void runningOrder()
    {
        QFETCH(QString, how);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        QFETCH(int, i);
        QFETCH(QString, next);
        Fixture f;
        f.playTo(2);
        QCOMPARE(f.s.i(), 2);
        // Kept to show that the move itself sends the player nothing, and later to spot the next
        // track starting.
        const QStringList before = f.mp1.log;
        if (how == u"drag") {
            // What the list's own drop does with a dragged entry.
            QCOMPARE(f.setup.lstPL->dragDropMode(), QAbstractItemView::InternalMove);
            // moveRow wants the row to insert before, counted while the entry is still in its old
            // place. Moving 0 to 4 therefore passes 5, while 4 to 0 passes 0.
            QVERIFY(f.setup.lstPL->model()->moveRow(QModelIndex(), from, QModelIndex(),
                                                    to > from ? to + 1 : to));
        } else {
            f.setup.lstPL->setCurrentIndex(f.playlist.index(from));
            // The direction comes from comparing the rows: 0 to -1 gives Up, 4 to 5 gives Down. At
            // either end the selection stays where it was, which the clamp allows for.
            QTest::keyClick(f.setup.lstPL, to < from ? Qt::Key_Up : Qt::Key_Down,
                            Qt::ControlModifier);
            // The selection moves with the entry.
            QCOMPARE(f.playlist.selected(), std::clamp(to, 0, 4));
        }
        QCOMPARE(f.order(), order);
        QCOMPARE(int(f.s.i()), i);
        // Nothing started, stopped or skipped; the display names the entry where it now stands.
        QCOMPARE(f.mp1.log, before);
        f.clock.advance(3);
        // The display counts from 1, so i of 3 reads "4. Name 2".
        QVERIFY2(f.display.text.startsWith(u"%1. Name 2"_s.arg(i + 1)), qPrintable(f.display.text));

        // Fakes the end of the track. The log was equal to before until now, so its first new line
        // means that the player was used again.
        f.mp1.state = IMediaPlayer::Stopped;
        f.clock.advanceUntil([&] { return f.mp1.log.size() > before.size(); }, 30);
        QCOMPARE(f.mp1.file, u"/music/"_s + next + u".mp3"_s);
    }

    void voiceTest()
    {
        Fixture f;
        // With nothing selected the phrase falls back on sample names.
        f.setup.lstPL->clearSelection();
        const QString sample = VoiceTest::phrase(f.settings, f.playlist, f.state, f.folder.path());
        QCOMPARE(sample, u"Und jetzt kommt The Sample Band mit dem super Titel Test Song"_s);
        // Typed into the window, the text must reach the phrase by way of the settings.
        f.setup.txt1->setText(u"Hier ist"_s);
        f.playlist.appendEntries({{u"Artist - Title"_s, u"/nowhere/Artist - Title.mp3"_s}});
        // The fixture fills rows 0 to 4, so the new entry is row 5. No file stands behind it, and
        // the artist and title come from the two halves of its name.
        f.playlist.select(5);
        QCOMPARE(VoiceTest::phrase(f.settings, f.playlist, f.state, f.folder.path()),
                 u"Hier ist Artist mit dem super Titel Title"_s);
        // A named pipe has no tags to read; opening it for them would hang the window.
        const QTemporaryDir pipes;
        const QString fifo = TestMedia::namedPipe(pipes.path(), u"Live - Pipe.mp3"_s);
        f.playlist.appendEntries({{u"Live - Pipe"_s, fifo}});
        f.playlist.select(6);
        QCOMPARE(VoiceTest::phrase(f.settings, f.playlist, f.state, f.folder.path()),
                 u"Hier ist Live mit dem super Titel Pipe"_s);
        f.playlist.select(5);

        // The same call starts and stops the voice: it speaks when idle and falls silent when
        // speaking.
        VoiceTest::toggle(f.spk, f.settings.values().voice, sample);
        QCOMPARE(f.spk.spoken, QStringList{sample});
        QCOMPARE(f.spk.voice, f.settings.values().voice);
        QCOMPARE(f.spk.Status(), 1);
        // Nothing is lowered.
        QVERIFY(f.mp1.volumes.isEmpty());
        VoiceTest::toggle(f.spk, f.settings.values().voice, sample);
        QCOMPARE(f.spk.Status(), 0);
        // Started a third time so that Stop has speech to end.
        VoiceTest::toggle(f.spk, f.settings.values().voice, sample);
        f.transport.Stop();
        QCOMPARE(f.spk.Status(), 0);
        // Of the three toggles the first and third spoke; the second added nothing.
        QCOMPARE(f.spk.spoken.size(), 2);
    }
};

QTEST_MAIN(TestShowSettings)
#include "tst_showsettings.moc"
