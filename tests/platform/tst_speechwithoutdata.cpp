/*
 * Points espeak-ng at an empty directory before the first character is made, then checks that
 * loading and speaking report failure while stopping and asking for the status still work.
 */
#include "platform/SpeechCharacter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// espeak-ng without its data: the character cannot load, and nothing else breaks.
class TestSpeechWithoutData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_emptyData.isValid());
        qputenv("ESPEAK_DATA_PATH", QFile::encodeName(m_emptyData.path()));
    }

    void loadFailsAndCallsAreNoOps()
    {
        SpeechCharacter character(u"fakesink"_s);
        QVERIFY(!character.Load(u"merlin"_s));
        QVERIFY(!character.Speak(u"Und jetzt kommt"_s));
        QCOMPARE(character.Status(), 0);
        character.StopAll();
        QCOMPARE(character.Status(), 0);
        // A failed load must leave the character in a state where a second try fails the same way.
        QVERIFY(!character.Load(u"merlin"_s));
    }

private:
    QTemporaryDir m_emptyData;
};

QTEST_GUILESS_MAIN(TestSpeechWithoutData)
#include "tst_speechwithoutdata.moc"
