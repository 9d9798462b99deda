// The composition root as the desktop's media controls see it.
#include "TestMedia.h"

#include "app/VandrelApp.h"
#include "ui/frmSetup.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestVandrelApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The current track names the file its entry leads to, not the entry's text.
    void currentTrackIsWhereTheEntryLeads()
    {
        QTemporaryDir dir;
        QVERIFY(!TestMedia::tone(dir.path(), u"Artist - Title.wav"_qs, 5.0).isEmpty());
        const QString before = QDir::currentPath();
        VandrelApp app(u"fakesink sync=true"_qs);
        app.window().startup();
        QTRY_VERIFY(app.setupWindow());
        app.settings().setBrowseFolder(dir.path() + u'/');
        app.playlist().appendEntries({{u"Shown"_qs, u"Artist - Title.wav"_qs}});

        app.play();
        const IPlaybackControl::Track track = app.currentTrack();
        app.stop();
        QDir::setCurrent(before);
        QCOMPARE(track.index, 0);
        QCOMPARE(track.path, QDir(dir.path()).filePath(u"Artist - Title.wav"_qs));
        // No tags and no dash in the display name: the file it leads to names it.
        QCOMPARE(track.title, u"Artist - Title"_qs);
        QCOMPARE(app.playState(), int(IMediaPlayer::Stopped));
    }
};

QTEST_MAIN(TestVandrelApp)
#include "tst_vandrelapp.moc"
