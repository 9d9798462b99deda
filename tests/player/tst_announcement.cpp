/*
 * Checks which names a track is announced with and the sentence built from them. AnnounceTrack
 * runs against fakes of the player, the voice, the playlist and the settings, and the fake voice
 * records what it was told to say. Tags are used when they hold an artist, then the playlist's
 * display name if it splits into artist and title, then the name of the file or stream. Each test
 * builds its own ShowState and picks an entry first, so no state passes from one row to the next.
 */
#include "FakeMediaPlayer.h"
#include "FakeSpeechCharacter.h"
#include "SequencerFakes.h"

#include "locations/EntryFolder.h"
#include "player/Announcement.h"
#include "player/ShowState.h"
#include "playlist/PlaylistRules.h"

#include <QTest>

class TestAnnouncement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phrase_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("tagTitle");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("txt1");
        QTest::addColumn<QString>("txt2");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("location");

        const QString file = u"/music/Some File.mp3"_qs;
        const QString t1 = u"Und jetzt kommt"_qs;
        const QString t2 = u"mit dem super Titel"_qs;
        QTest::newRow("tags") << u"Artist"_qs << u"Title"_qs << u"x"_qs << t1 << t2
                              << u"Und jetzt kommt Artist mit dem super Titel Title"_qs << file;
        // An artist is enough for the tags to be used. The second text and its blank are still
        // spoken before the empty title.
        QTest::newRow("author without title ends in a blank")
            << u"Artist"_qs << QString() << u"x"_qs << t1 << t2
            << u"Und jetzt kommt Artist mit dem super Titel "_qs << file;
        // The parts are joined by blanks whether they are empty or not, hence the blank at the
        // start here and the two in a row in the next case.
        QTest::newRow("empty txt1") << u"A"_qs << u"T"_qs << u"x"_qs << QString() << t2
                                    << u" A mit dem super Titel T"_qs << file;
        QTest::newRow("empty txt2") << u"A"_qs << u"T"_qs << u"x"_qs << t1 << QString()
                                    << u"Und jetzt kommt A  T"_qs << file;
        // A tag title without an artist is not used, and both names come from the display name.
        QTest::newRow("display name")
            << QString() << u"ignored"_qs << u"Artist - Title"_qs << t1 << t2
            << u"Und jetzt kommt Artist mit dem super Titel Title"_qs << file;
        // The artist is what stands before the first dash and the title what follows the last, so
        // the B in the middle is not spoken.
        QTest::newRow("first and last dash")
            << QString() << QString() << u"A - B - C"_qs << t1 << t2
            << u"Und jetzt kommt A mit dem super Titel C"_qs << file;
        // A name that does not split is replaced by the file name, without folder and extension.
        // The sentence then has the first text alone, as there is no artist to put between the
        // two.
        QTest::newRow("no dash: file name") << QString() << QString() << u"Song"_qs << t1 << t2
                                            << u"Und jetzt kommt Some File"_qs << file;
        // A dash with nothing after it gives no title, and the artist found before it is dropped
        // as well.
        QTest::newRow("no title: file name") << QString() << QString() << u"Artist - "_qs << t1
                                             << t2 << u"Und jetzt kommt Some File"_qs << file;
        // A stream entry without a name of its own: the name the playlist shows is spoken.
        const QString folder = u"http://radio.test/live/"_qs;
        QTest::newRow("stream folder") << QString() << QString() << friendly(folder) << t1 << t2
                                       << t1 + u' ' + friendly(folder) << folder;
        const QString suffix = u"http://radio.test/a.stream123"_qs;
        QTest::newRow("stream, long suffix") << QString() << QString() << friendly(suffix) << t1
                                             << t2 << t1 + u' ' + friendly(suffix) << suffix;
    }

    void phrase()
    {
        QFETCH(QString, author);
        QFETCH(QString, tagTitle);
        QFETCH(QString, displayName);
        QFETCH(QString, txt1);
        QFETCH(QString, txt2);
        QFETCH(QString, expected);
        QFETCH(QString, location);
        ShowState s;
        s.pickEntry(1);
        FakeMediaPlayer mp1;
        // The location is set first because the tags and the playlist entry below are stored under
        // mp1.file.
        mp1.setFileName(location);
        mp1.artists[mp1.file] = author;
        mp1.titles[mp1.file] = tagTitle;
        FakeSpeechCharacter spk;
        FakePlaylist playlist;
        playlist.add(displayName, mp1.file);
        FakeValues values;
        values.settings.text1 = txt1;
        values.settings.text2 = txt2;
        AnnounceTrack(s, mp1, spk, playlist, values);
        // Exactly one sentence is spoken, and speech that succeeds leaves the tags switched on for
        // the next track.
        QCOMPARE(spk.spoken, QStringList{expected});
        QVERIFY(!s.DisableID3());
    }

    // Tags, display names and file names alike are spoken with the pronunciations and the cap,
    // in the voice of the settings; the playlist keeps the whole name.
    void namesAreSpokenAsTheUserWants_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("expected");
        // "Yesterday " is 10 characters, so the title has 200 and its cut form 99 after the last
        // blank goes. The cap counts for the name alone, since the whole sentence with its fixed
        // texts is longer.
        const QString longTitle = QString(u"Yesterday "_qs).repeated(20);
        const QString capped = QString(u"Yesterday "_qs).repeated(10).trimmed();
        QTest::newRow("tags") << u"AC/DC"_qs << u"x"_qs
                              << u"Und jetzt kommt A C D C mit dem super Titel Tag Title"_qs;
        QTest::newRow("display name")
            << QString() << u"ac/dc - "_qs + longTitle
            << u"Und jetzt kommt A C D C mit dem super Titel "_qs + capped;
        QTest::newRow("file name")
            << QString() << u"no dash"_qs << u"Und jetzt kommt A C D C live"_qs;
    }
    void namesAreSpokenAsTheUserWants()
    {
        QFETCH(QString, author);
        QFETCH(QString, displayName);
        QFETCH(QString, expected);
        ShowState s;
        s.pickEntry(1);
        FakeMediaPlayer mp1;
        mp1.setFileName(u"/music/ACDC live.mp3"_qs);
        mp1.artists[mp1.file] = author;
        mp1.titles[mp1.file] = u"Tag Title"_qs;
        FakeSpeechCharacter spk;
        FakePlaylist playlist;
        playlist.add(displayName, mp1.file);
        FakeValues values;
        // Two spellings are needed, because a file name cannot hold the slash and the file name
        // row is matched by "acdc".
        values.said = {{u"AC/DC"_qs, u"A C D C"_qs}, {u"acdc"_qs, u"A C D C"_qs}};
        values.settings.voice = u"ru"_qs;
        AnnounceTrack(s, mp1, spk, playlist, values);
        QCOMPARE(spk.spoken, QStringList{expected});
        QCOMPARE(spk.voice, u"ru"_qs);
        // The entry is at index 0 here, while pickEntry counted it as 1.
        QCOMPARE(playlist.name(0), displayName);
    }

    // One rule names a track for the voice, the desktop and "Test voice" alike.
    void names_data()
    {
        QTest::addColumn<bool>("readTags");
        QTest::addColumn<QString>("tagArtist");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        const QString file = u"/m/Some File.mp3"_qs;
        QTest::newRow("tags") << true << u"Tagged"_qs << u"A - B"_qs << file << u"Tagged"_qs
                              << u"Tag Title"_qs;
        // Once the artist is missing, the tag title is dropped too, so an artist and a title from
        // different sources are not mixed.
        QTest::newRow("tags without artist")
            << true << QString() << u"A - B"_qs << file << u"A"_qs << u"B"_qs;
        QTest::newRow("tags off") << false << u"Tagged"_qs << u"A - B"_qs << file << u"A"_qs
                                  << u"B"_qs;
        // The display name "Solo" has no dash and is passed over for the file name, which becomes
        // the title with an empty artist.
        QTest::newRow("name without dash")
            << true << QString() << u"Solo"_qs << file << QString() << u"Some File"_qs;
        QTest::newRow("stream") << false << QString() << QString() << u"http://radio.test/live/"_qs
                                << QString() << friendly(u"http://radio.test/live/"_qs);
    }

    void names()
    {
        QFETCH(bool, readTags);
        QFETCH(QString, tagArtist);
        QFETCH(QString, displayName);
        QFETCH(QString, location);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        // No value means the tags were not read, and an empty artist means they were read but held
        // none. Both lead to the display name.
        const std::optional<Announcement::TrackNames> tags =
            readTags ? std::optional(Announcement::TrackNames{tagArtist, u"Tag Title"_qs})
                     : std::nullopt;
        const Announcement::TrackNames names = Announcement::names(tags, displayName, location);
        QCOMPARE(names.artist, artist);
        QCOMPARE(names.title, title);

        // The desktop is told the names the voice speaks.
        ShowState s;
        s.pickEntry(1);
        // The fake player still holds the tags, so announcedNames has to leave them out because of
        // this switch and not because they are missing.
        if (!readTags)
            s.disableTags();
        FakeMediaPlayer mp1;
        mp1.setFileName(location);
        mp1.artists[mp1.file] = tagArtist;
        mp1.titles[mp1.file] = u"Tag Title"_qs;
        FakePlaylist playlist;
        playlist.add(displayName, location);
        const Announcement::TrackNames told = announcedNames(s, mp1, playlist);
        QCOMPARE(told.artist, artist);
        QCOMPARE(told.title, title);
    }

    // A bare file name has no folder to strip, only its extension. With the artist empty, the
    // phrase leaves out the second text, here "mit".
    void pathWithoutSeparatorGivesPhraseAndName()
    {
        const Announcement::TrackNames names =
            Announcement::names(std::nullopt, {}, u"song.mp3"_qs);
        QCOMPARE(names.title, u"song"_qs);
        QCOMPARE(Announcement::phrase(u"Hier"_qs, names, u"mit"_qs), u"Hier song"_qs);
    }

    void failedSpeechOfTagsFallsBackToNames()
    {
        ShowState s;
        s.pickEntry(1);
        FakeMediaPlayer mp1;
        mp1.setFileName(u"/m/x.mp3"_qs);
        mp1.artists[mp1.file] = u"Tagged"_qs;
        FakePlaylist playlist;
        playlist.add(u"Named - Song"_qs, mp1.file);
        FakeValues values;
        // The first Speak fails, the second is heard.
        struct OnceFailing : FakeSpeechCharacter
        {
            // The refused first call is not recorded, so the list of spoken sentences holds just
            // the second attempt.
            bool Speak(const QString& t) override
            {
                if (calls++ == 0)
                    return false;
                return FakeSpeechCharacter::Speak(t);
            }
            int calls = 0;
        } once;
        AnnounceTrack(s, mp1, once, playlist, values);
        // The failure switches the tags off in the state, and the second attempt therefore uses
        // "Named - Song" from the playlist instead of "Tagged". The fixed texts are the defaults
        // of FakeValues, which this test leaves as they are.
        QVERIFY(s.DisableID3());
        QCOMPARE(once.spoken, QStringList{u"Und jetzt kommt Named mit dem super Titel Song"_qs});
    }
};

QTEST_GUILESS_MAIN(TestAnnouncement)
#include "tst_announcement.moc"
