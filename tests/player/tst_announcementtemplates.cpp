/*
 * Runs announcement templates through the two paths that speak them: AnnounceTrack, as the show
 * calls it on opening an entry, and VoiceTest::phrase, which previews the selected entry. Both
 * read the same settings, playlist and ShowState, and the tests hold them to the same words.
 * Announcing moves the choice of template on; previewing must leave it alone. The remaining tests
 * cover the order of templates, in turn or at random, and the built-in phrase spoken when a
 * template is blank or comes out empty.
 */
#include "FakeMediaPlayer.h"
#include "FakeSpeechCharacter.h"
#include "SequencerFakes.h"
#include "TestMedia.h"

#include "platform/TagReader.h"
#include "player/Announcement.h"
#include "player/ShowState.h"
#include "player/TemplateCycle.h"
#include "player/VoiceTest.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three entries: an untagged one named by its display name, a tagged one, and an untagged one
// whose artist the pronunciation list respells.
struct Show
{
    // The seed fixes the random choice of templates, so a run can be repeated exactly.
    explicit Show(quint32 seed = 7) : state(seed)
    {
        // Expected texts rely on this order: entry 1 has both neighbours, entry 0 has none before
        // it and entry 2 none after it. Without tags, the display name is split into artist and
        // title, so "First - One" gives First and One.
        playlist.add(u"First - One"_s, u"/m/first.mp3"_s);
        playlist.add(u"Named - Song"_s, u"/m/tagged.mp3"_s);
        playlist.add(u"AC/DC - Thunder"_s, u"/m/last.mp3"_s);
        mp1.artists[u"/m/tagged.mp3"_s] = u"Artist"_s;
        mp1.titles[u"/m/tagged.mp3"_s] = u"Title"_s;
        // Artist and title stay empty here because the fake player takes them from its own two
        // maps. The length of 205 seconds is what is spoken as 3 minutes 25 seconds.
        mp1.otherTags[u"/m/tagged.mp3"_s] = {{}, {}, u"Album"_s, u"1987"_s, u"Pop"_s, {}, 205};
        values.said = {{u"AC/DC"_s, u"A C D C"_s}};
    }

    // Entry k opened and announced, as the sequencer does it.
    QString announce(int k, QTime time = QTime(14, 5))
    {
        // The state has to stand at entry k and the player has to hold its file before
        // AnnounceTrack is called, as it is given both and no entry number.
        state.pickEntry(k);
        state.nextEntry();
        mp1.setFileName(playlist.path(k));
        AnnounceTrack(state, mp1, spk, playlist, values, {}, time);
        // value() gives an empty string if nothing was spoken, so a silent announcement fails the
        // comparison instead of reading out of bounds.
        return spk.spoken.value(spk.spoken.size() - 1);
    }

    // Works from the selected playlist entry and is given no player, so tags set only in mp1 do
    // not reach it. The default time equals that of announce(), which keeps the two comparable.
    QString testVoice(int k, QTime time = QTime(14, 5))
    {
        playlist.select(k);
        return VoiceTest::phrase(values, playlist, state, {}, time);
    }

    ShowState state;
    FakeMediaPlayer mp1;
    FakeSpeechCharacter spk;
    FakePlaylist playlist;
    FakeValues values;
};

} // namespace

class TestAnnouncementTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spokenText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("failTags");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("expected");
        const QString de = u"de"_s;
        QTest::newRow("every tag")
            << u"{artist}|{title}|{album}|{year}|{genre}|{duration}"_s << 1 << false << de
            << u"Artist|Title|Album|1987|Pop|3 Minuten 25 Sekunden"_s;
        // Positions are spoken from 1, so entry 1 of the three is "Nummer 2 von 3".
        QTest::newRow("place and time") << u"Nummer {position} von {count}, es ist {time}"_s << 1
                                        << false << de << u"Nummer 2 von 3, es ist 14 Uhr 5"_s;
        // The voice setting decides the language of durations and times: 14:05 becomes "2 oh 5 PM"
        // here and "14 Uhr 5" with the German voice.
        QTest::newRow("in English") << u"{duration} at {time}"_s << 1 << false << u"en-gb"_s
                                    << u"3 minutes 25 seconds at 2 oh 5 PM"_s;
        QTest::newRow("neighbours, with the pronunciations")
            << u"Nach {prev.artist} mit {prev.title} kommt {artist}, danach {next.artist} mit "
               "{next.title}"_s
            << 1 << false << de << u"Nach First mit One kommt Artist, danach A C D C mit Thunder"_s;
        const QString album = u"Und jetzt kommt {artist}[ vom Album {album}] mit {title}"_s;
        QTest::newRow("album") << album << 1 << false << de
                               << u"Und jetzt kommt Artist vom Album Album mit Title"_s;
        QTest::newRow("missing album")
            << album << 0 << false << de << u"Und jetzt kommt First mit One"_s;
        QTest::newRow("no next track")
            << u"{title}[, danach {next.title}]"_s << 2 << false << de << u"Thunder"_s;
        QTest::newRow("first entry has no prev")
            << u"[Nach {prev.title} ]jetzt {title}"_s << 0 << false << de << u"jetzt One"_s;
        QTest::newRow("braces") << u"{{{artist}}} {{live}}"_s << 1 << false << de
                                << u"{Artist} {live}"_s;
        QTest::newRow("unknown placeholder stays valueless")
            << u"{label} {artist}[ bei {label}] live"_s << 1 << false << de << u"Artist live"_s;
        // Entry 1 has tags in the fake, but failTags keeps them from being read. Named and Song
        // then come from the display name, and the album part drops out.
        QTest::newRow("tags that cannot be read: the display name, no album")
            << album << 1 << true << de << u"Und jetzt kommt Named mit Song"_s;
        const QString phrase = u"Und jetzt kommt First mit dem super Titel One"_s;
        QTest::newRow("a blank template: the phrase") << u"  "_s << 0 << false << de << phrase;
        // Entry 0 has no album, so the whole template comes out empty and the phrase is spoken in
        // its place.
        QTest::newRow("nothing left of it: the phrase")
            << u"[{album}]"_s << 0 << false << de << phrase;
    }
    void spokenText()
    {
        QFETCH(QString, text);
        QFETCH(int, entry);
        QFETCH(bool, failTags);
        QFETCH(QString, voice);
        QFETCH(QString, expected);
        Show show;
        show.values.settings.templates = {text};
        show.values.settings.voice = voice;
        show.mp1.failTags = failTags;
        QCOMPARE(show.announce(entry), expected);
        QCOMPARE(show.spk.spoken.size(), 1);
        // A failed read of the tags must also leave its mark in the state, and a good one must
        // not.
        QCOMPARE(show.state.DisableID3(), failTags);
    }

    void inTurn()
    {
        Show show;
        show.values.settings.templates = {u"A {title}"_s, u"B {title}"_s, u"C {title}"_s};
        QStringList heard;
        // Four announcements over three templates show the wrap: the last one is back at A.
        for (const int k : {0, 1, 2, 0})
            heard << show.announce(k);
        QCOMPARE(heard, (QStringList{u"A One"_s, u"B Title"_s, u"C Thunder"_s, u"A One"_s}));
        // A shorter list goes on from its start.
        show.values.settings.templates.removeLast();
        // A, B, C, A have been used, so B is due, and it is still in the list after C is removed.
        // Once B is used, the list of one can only give A.
        show.announce(1);
        QCOMPARE(show.spk.spoken.last(), u"B Title"_s);
        show.values.settings.templates = {u"A {title}"_s};
        QCOMPARE(show.announce(1), u"A Title"_s);
    }

    void atRandom()
    {
        // The templates hold no placeholders, so each spoken text tells which template was chosen,
        // whatever the entry.
        const QStringList templates{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        const auto heard = [&templates](quint32 seed) {
            Show show(seed);
            show.values.settings.templates = templates;
            show.values.settings.templatesRandom = true;
            for (int k = 0; k < 40; ++k)
                show.announce(k % 3);
            return show.spk.spoken;
        };
        const QStringList first = heard(11);
        QCOMPARE(heard(11), first);
        for (const QString& t : templates)
            QVERIFY2(first.contains(t), qPrintable(t));
        // Even at random, the same template is not used twice running.
        for (qsizetype k = 1; k < first.size(); ++k)
            QVERIFY2(first.at(k) != first.at(k - 1), qPrintable(first.join(u' ')));
    }

    // The next template is known before it is used, and changes only when it is.
    void cycle_data()
    {
        QTest::addColumn<bool>("random");
        QTest::newRow("in turn") << false;
        QTest::newRow("at random") << true;
    }
    void cycle()
    {
        QFETCH(bool, random);
        TemplateCycle cycle(5);
        // With no templates there is no index to give, and -1 says so.
        QCOMPARE(cycle.next(0, random), -1);
        for (int round = 0; round < 20; ++round) {
            // The count runs 1, 2, 3, 4 and then falls back to 1, so the index must stay in range
            // when the list shrinks between uses.
            const qsizetype count = 1 + round % 4;
            const int next = cycle.next(count, random);
            QVERIFY(next >= 0 && next < count);
            QCOMPARE(cycle.next(count, random), next);
            cycle.use(count, random);
        }
    }

    // "Test voice" says what the show then says, and uses no template up by saying it.
    void testVoiceSaysWhatTheShowSays_data() { cycle_data(); }
    // Needs a real file, because the preview reads tags from disk. The file is made with outside
    // tools, and the test is skipped where they fail.
    void testVoiceSaysWhatTheShowSays()
    {
        QFETCH(bool, random);
        const QTemporaryDir dir;
        // The tone lasts 65.4 seconds, which is spoken as "eine Minute 5 Sekunden", without the
        // fraction.
        const QString plain = TestMedia::tone(dir.path(), u"plain.wav"_s, 65.4);
        const QString file = dir.filePath(u"tagged.flac"_s);
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s,
                     {u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, plain, u"-metadata"_s,
                      u"artist=Real Band"_s, u"-metadata"_s, u"title=Real Song"_s, u"-metadata"_s,
                      u"album=Real Album"_s, u"-metadata"_s, u"date=2001"_s, file});
        if (plain.isEmpty() || !ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
            QSKIP("sox and ffmpeg could not make a tagged file");

        Show show;
        // Only the path changes and the display name stays "Named - Song", so hearing "Real Song"
        // proves that the file's tags were used.
        show.playlist.paths[1] = file;
        // The player reads the file's tags at its open as Test voice does.
        const TrackTags read = TagReader(file).tags();
        show.mp1.artists[file] = read.artist;
        show.mp1.titles[file] = read.title;
        show.mp1.otherTags[file] = read;
        show.values.settings.templatesRandom = random;
        show.values.settings.templates = {
            u"{artist} mit {title}[ vom Album {album}]"_s,
            u"{title} von {artist}, {duration}[, aus {year}]"_s,
            u"[Nach {prev.title} ]{title}[, dann {next.title}], {position} von {count}"_s};
        // Entry 1 comes up repeatedly, so it meets more than one template. Each round previews
        // twice before announcing: the equal answers show that a preview uses nothing up, and the
        // announcement then moves on to the next template.
        for (const int k : {1, 0, 1, 2, 1, 1}) {
            const QString said = show.testVoice(k);
            QCOMPARE(show.testVoice(k), said);
            QCOMPARE(show.announce(k), said);
        }
        // In turn, the fifth round pairs entry 1 with the second template, which gives this
        // sentence. At random that pairing may not occur, so it is not demanded.
        if (!random)
            QVERIFY(show.spk.spoken.contains(
                u"Real Song von Real Band, eine Minute 5 Sekunden, aus 2001"_s));
    }

    // With no templates the two phrases speak, word for word as always, in the show and in
    // "Test voice" alike.
    void noTemplates_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("display name") << 0 << u"Und jetzt kommt First mit dem super Titel One"_s;
        QTest::newRow("with the pronunciations")
            << 2 << u"Und jetzt kommt A C D C mit dem super Titel Thunder"_s;
    }
    void noTemplates()
    {
        QFETCH(int, entry);
        QFETCH(QString, expected);
        Show show;
        // The preview comes first, while nothing has been announced yet, so it cannot lean on
        // anything the announcement leaves behind.
        QCOMPARE(show.testVoice(entry), expected);
        QCOMPARE(show.announce(entry), expected);
    }
};

// The guiless main runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestAnnouncementTemplates)
#include "tst_announcementtemplates.moc"
