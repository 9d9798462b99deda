// The settings' voices come from a source asked once, when they are first needed, so that the
// engine can list them while the program starts.
#include "playlist/PlaylistModel.h"
#include "settings/ShowSettings.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestVoiceSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void askedOnceWhenFirstNeeded()
    {
        int asked = 0;
        PlaylistModel jingles;
        ShowSettings settings(
            [&asked] {
                ++asked;
                return QList<Voice>{{u"ru"_s, u"Russian"_s, u"zle/ru"_s}};
            },
            jingles);
        QCOMPARE(asked, 0);
        QCOMPARE(settings.voices().size(), 2);
        QCOMPARE(settings.voices().size(), 2);
        QCOMPARE(asked, 1);
    }

    void chosenFromTheSource_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("listed") << u"ru"_s << true << u"ru"_s;
        // Stays choosable where the engine lacks it.
        QTest::newRow("the default") << u"de"_s << true << u"de"_s;
        QTest::newRow("not installed") << u"fi"_s << false << u"de"_s;
    }

    void chosenFromTheSource()
    {
        QFETCH(QString, voice);
        QFETCH(bool, accepted);
        QFETCH(QString, kept);
        PlaylistModel jingles;
        ShowSettings settings(
            [] {
                return QList<Voice>{{u"ru"_s, u"Russian"_s, u"zle/ru"_s}};
            },
            jingles);
        SettingsValues values = settings.values();
        values.voice = voice;
        QCOMPARE(settings.setValues(values), accepted);
        QCOMPARE(settings.values().voice, kept);
    }
};

QTEST_GUILESS_MAIN(TestVoiceSource)
#include "tst_voicesource.moc"
