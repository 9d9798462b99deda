/*
 * Checks when SpeechCharacter counts as speaking and what it sounds like. Timing tests use a
 * clock-paced sink and follow Status() from nonzero after Speak() back to 0. Sound tests go
 * through spoken(), which writes phrases to a WAV file that is then measured for length, order,
 * pauses or loudness; spokenSeconds() gives the timing tests their expected lengths the same way.
 * A character needs Load() before Speak(), and each test makes its own.
 */
#include "platform/SpeechCharacter.h"
#include "platform/SpokenName.h"

#include "TestMedia.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Keeps the pace of the clock without a sound device, so elapsed time can be compared with the
// length of the speech.
const QString ClockSink = u"fakesink sync=true"_s;
// The two phrases differ in wording, so their loudness curves tell which one came first.
const QString First = u"Und jetzt kommt Kraftwerk"_s;
const QString Second = u"mit dem super Titel Das Model"_s;

// Nothing here waits for the clock, so speech is written as fast as it is made. The quotes keep a
// path with spaces in one piece.
QString fileSink(const QString& path)
{
    return u"wavenc ! filesink location=\""_s + path + u'"';
}

// Level in 10 ms steps.
std::vector<double> envelope(const TestMedia::Wav& wav)
{
    std::vector<double> out;
    // Only whole steps count, so 1.234 s gives about 123 values. Levels are floored at -80 dB, so
    // that very deep silence cannot outweigh the speech in the correlation.
    const double step = 0.01;
    for (double at = 0; at + step <= wav.seconds(); at += step)
        out.push_back(std::max(-80.0, TestMedia::rmsDbfs(wav, at, at + step)));
    return out;
}

// Takes the first curve by value: the appended copy is returned and the caller's vector stays as
// it was.
std::vector<double> concat(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pearson correlation over the common length.
double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    // Curves of slightly different length are compared up to the end of the shorter; with an empty
    // one there is nothing to compare and the result is 0.
    const size_t n = std::min(a.size(), b.size());
    if (n == 0)
        return 0;
    // Taking the means away leaves only the shape of the curves, so a constant difference in level
    // does not matter.
    double meanA = 0, meanB = 0;
    for (size_t k = 0; k < n; ++k) {
        meanA += a[k] / n;
        meanB += b[k] / n;
    }
    double ab = 0, aa = 0, bb = 0;
    for (size_t k = 0; k < n; ++k) {
        ab += (a[k] - meanA) * (b[k] - meanB);
        aa += (a[k] - meanA) * (a[k] - meanA);
        bb += (b[k] - meanB) * (b[k] - meanB);
    }
    // A flat curve has no variance and would divide by zero; it counts as unrelated.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

} // namespace

class TestSpeechCharacter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void statusFromSpeakUntilHeard()
    {
        const double length = spokenSeconds({First});
        // A failed rendering gives length 0, and then the check on the elapsed time would hold for
        // any speech at all.
        QVERIFY(length > 0.5);
        SpeechCharacter character(ClockSink);
        QVERIFY(character.Load(u"merlin"_s));
        QCOMPARE(character.Status(), 0);
        // Started before Speak(), so the whole span up to the return to 0 is counted. For a phrase
        // of 2 s at least 1800 ms must pass.
        QElapsedTimer heard;
        heard.start();
        QVERIFY(character.Speak(First));
        // Status must be up as soon as Speak() returns; otherwise the wait for 0 below would be
        // over before it began.
        QVERIFY(character.Status() != 0);
        QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 15000);
        // Made in a flash, but heard only at the pace of the sound.
        QVERIFY2(heard.elapsed() >= 0.9 * length * 1000,
                 qPrintable(u"%1 ms for %2 s of speech"_s.arg(heard.elapsed()).arg(length)));
    }

    // Renders each phrase alone and both in one go, then asks whether the joint recording
    // resembles the two joined in order more than the two joined in reverse.
    void phrasesFollowInOrder()
    {
        const std::optional<TestMedia::Wav> first = spoken({First});
        const std::optional<TestMedia::Wav> second = spoken({Second});
        const std::optional<TestMedia::Wav> both = spoken({First, Second});
        QVERIFY(first && second && both);
        // espeak-ng carries a little state from phrase to phrase, so compare the loudness
        // over time rather than the samples.
        const std::vector<double> heard = envelope(*both);
        const std::vector<double> inOrder = concat(envelope(*first), envelope(*second));
        const std::vector<double> reversed = concat(envelope(*second), envelope(*first));
        // A dropped or overlapping phrase shows in the length: 400 steps together allow a
        // difference of less than 20.
        QVERIFY2(std::abs(double(heard.size()) - double(inOrder.size())) < 0.05 * heard.size(),
                 qPrintable(u"%1 steps together, %2 + %3 apart"_s.arg(heard.size())
                                .arg(envelope(*first).size())
                                .arg(envelope(*second).size())));
        // A high match alone is not enough, since speech curves can resemble each other by chance;
        // the right order must also beat the reverse by 0.2.
        const double match = correlation(heard, inOrder);
        QVERIFY2(match > 0.8 && match > correlation(heard, reversed) + 0.2,
                 qPrintable(u"%1 against %2"_s.arg(match).arg(correlation(heard, reversed))));
    }

    // A phrase spoken while the one before is still being heard is heard after it.
    void phraseDuringTheLastOneWaitsItsTurn()
    {
        // The sum shows that the phrases do not overlap or replace each other: two phrases of 2 s
        // must take at least 3600 ms.
        const double length = spokenSeconds({First}) + spokenSeconds({Second});
        SpeechCharacter character(ClockSink);
        QVERIFY(character.Load(u"merlin"_s));
        QElapsedTimer heard;
        heard.start();
        QVERIFY(character.Speak(First));
        QTest::qWait(300);
        QVERIFY(character.Status() != 0);
        QVERIFY(character.Speak(Second));
        QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 20000);
        QVERIFY2(heard.elapsed() >= 0.9 * length * 1000,
                 qPrintable(u"%1 ms for %2 s of speech"_s.arg(heard.elapsed()).arg(length)));
    }

    void stopAllEndsEverythingAtOnce()
    {
        SpeechCharacter character(ClockSink);
        QVERIFY(character.Load(u"merlin"_s));
        QVERIFY(character.Speak(First));
        QVERIFY(character.Speak(Second));
        // Stops within the first phrase, with the second still waiting, so both the current sound
        // and the queue have to go.
        QTest::qWait(200);
        QVERIFY(character.Status() != 0);
        character.StopAll();
        QCOMPARE(character.Status(), 0);
        // Looks again after half a second, so that a leftover phrase or a late message cannot
        // raise the status unnoticed.
        QTest::qWait(500);
        QCOMPARE(character.Status(), 0);

        // The character stays usable after StopAll() without another Load().
        QVERIFY(character.Speak(u"Weiter"_s));
        QVERIFY(character.Status() != 0);
        QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 10000);
    }

    // An output that takes the sound and never plays it, as a stalled sound server does: the
    // speech counts as over once it has made no headway for 2 s beyond its own length, StopAll
    // answers at once although the stream cannot stop, and the next phrase starts afresh.
    void outputThatNeverPlaysEndsTheWait()
    {
        const double length = spokenSeconds({First});
        // The sleep is in microseconds: each buffer is held for 8 s before it reaches the sink.
        SpeechCharacter character(u"identity sleep-time=8000000 ! fakesink sync=true"_s);
        QVERIFY(character.Load(u"merlin"_s));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(character.Speak(First));
        QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 10000);
        const double seconds = waited.elapsed() / 1000.0;
        // For a phrase of 2 s the status must fall to 0 between 3.9 and 5 s after Speak().
        QVERIFY2(seconds > length + 1.9 && seconds < length + 3,
                 qPrintable(u"silent after %1 s for %2 s of speech"_s.arg(seconds).arg(length)));

        QVERIFY(character.Speak(Second));
        QVERIFY(character.Status() != 0);
        QElapsedTimer stop;
        stop.start();
        character.StopAll();
        // Far less than the 8 s sleep, so StopAll() cannot have waited for the held buffer.
        QVERIFY2(stop.elapsed() < 100, qPrintable(QString::number(stop.elapsed())));
        QCOMPARE(character.Status(), 0);
    }

    void stopAllCutsTheSound()
    {
        const QString out = m_dir.filePath(u"cut.wav"_s);
        {
            // The identity lets buffers through at the pace of the clock, so the file holds only
            // what was due by the stop. Without it both phrases could be written in full before
            // the 400 ms are over.
            SpeechCharacter character(u"identity sync=true ! wavenc ! filesink location=\""_s +
                                      out + u'"');
            QVERIFY(character.Load(u"merlin"_s));
            QVERIFY(character.Speak(First));
            QVERIFY(character.Speak(Second));
            QTest::qWait(400);
            character.StopAll();
            QTest::qWait(300);
        }
        // The same phrases without a stop, as the measure for the cut file.
        const double whole = spokenSeconds({First, Second});
        const std::optional<TestMedia::Wav> wav = TestMedia::readWav(out);
        QVERIFY(wav);
        QVERIFY2(wav->seconds() < whole / 2, qPrintable(QString::number(wav->seconds())));
    }

    void speaksAgainAfterTheEnd()
    {
        SpeechCharacter character(ClockSink);
        QVERIFY(character.Load(u"merlin"_s));
        // The second round starts after the first has run out by itself, without StopAll() or a
        // new Load().
        for (int round = 0; round < 2; ++round) {
            QVERIFY(character.Speak(u"Hallo"_s));
            QVERIFY(character.Status() != 0);
            QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 10000);
        }
    }

    void emptyPhraseEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
        // Angle brackets and an ampersand must pass as plain text and not hold up the speech.
        QTest::newRow("markup-like") << u"<speak> & </speak>"_s;
    }

    void emptyPhraseEnds()
    {
        QFETCH(QString, text);
        SpeechCharacter character(ClockSink);
        QVERIFY(character.Load(u"merlin"_s));
        // Speak() accepts a phrase with nothing to say. Status is not checked for nonzero here,
        // since such a phrase may be over at once.
        QVERIFY(character.Speak(text));
        QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 10000);
    }

    // Two characters alive at the same time, each with its own output: neither may keep the other
    // from finishing.
    void twoCharactersSpeakTogether()
    {
        SpeechCharacter one(ClockSink);
        SpeechCharacter two(ClockSink);
        QVERIFY(one.Load(u"a"_s));
        QVERIFY(two.Load(u"b"_s));
        QVERIFY(one.Speak(First));
        QVERIFY(two.Speak(Second));
        QTRY_COMPARE_WITH_TIMEOUT(one.Status() + two.Status(), 0, 20000);
    }

    void idIsKept()
    {
        SpeechCharacter character(ClockSink);
        QVERIFY(character.Load(speechCharacterId));
        QCOMPARE(character.id(), speechCharacterId);
    }

    void withoutLoadEverythingIsHarmless()
    {
        SpeechCharacter character(ClockSink);
        // Without Load() the phrase is refused, and neither StopAll() nor Status() needs a voice
        // to answer.
        QVERIFY(!character.Speak(First));
        character.StopAll();
        QCOMPARE(character.Status(), 0);
    }

    // The desktop's output, or where there is none a silent one that keeps time: either way
    // the phrase comes to an end.
    void defaultOutputEnds()
    {
        SpeechCharacter character;
        QVERIFY(character.Load(u"merlin"_s));
        QVERIFY(character.Speak(u"Hallo"_s));
        QVERIFY(character.Status() != 0);
        QTRY_COMPARE_WITH_TIMEOUT(character.Status(), 0, 10000);
    }

    // Names in other scripts are read by their voices, not spelled, and a runaway title is cut:
    // the announcement stays a few seconds long, and its runs follow without a pause.
    void namesInOtherScriptsStayShort_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("atMost");
        QString longTitle;
        // The text has 48 characters, so ten rounds reach 480 exactly; left(480) holds that length
        // should the text change.
        while (longTitle.size() < 480)
            longTitle += u"Remembrance of the lighthouse keeper's daughter "_s;
        QTest::newRow("six Han characters") << u"周杰伦周杰伦"_s << u"Kraftwerk"_s << 6.0;
        QTest::newRow("Japanese, Korean, Cyrillic")
            << u"宇多田ヒカル"_s << u"방탄소년단 Кино"_s << 7.5;
        QTest::newRow("480-character title") << u"Kraftwerk"_s << longTitle.left(480) << 10.0;
    }
    void namesInOtherScriptsStayShort()
    {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(double, atMost);
        // The names pass through SpokenName as they would for an announcement; the German frame
        // around them stays as it is.
        const QString phrase = u"Und jetzt kommt "_s + SpokenName::spoken(artist, {}) +
                               u" mit dem super Titel "_s + SpokenName::spoken(title, {});
        const std::optional<TestMedia::Wav> wav = spoken({phrase});
        QVERIFY(wav);
        QVERIFY2(wav->seconds() > 1.5 && wav->seconds() < atMost,
                 qPrintable(u"%1 s"_s.arg(wav->seconds())));
        // No pause between the voices longer than one between words.
        double quiet = 0, longest = 0;
        // Skips 0.2 s at each end, where silence is no pause between words. Each 10 ms window
        // below -50 dBFS adds to the current pause and a louder one resets it: 12 in a row make
        // 0.12 s, while 35 make 0.35 s and fail.
        for (double at = 0.2; at + 0.01 < wav->seconds() - 0.2; at += 0.01) {
            quiet = TestMedia::rmsDbfs(*wav, at, at + 0.01) < -50 ? quiet + 0.01 : 0;
            longest = std::max(longest, quiet);
        }
        QVERIFY2(longest < 0.3, qPrintable(u"a pause of %1 s"_s.arg(longest)));
    }

    // Leveled, each phrase is brought to its loudness as heard on two speakers, its peaks held.
    void leveledPhraseIsHeardAtItsLoudness_data()
    {
        QTest::addColumn<double>("loudness");
        QTest::newRow("-18 LUFS") << -18.0;
        QTest::newRow("-11 LUFS") << -11.0;
    }
    void leveledPhraseIsHeardAtItsLoudness()
    {
        QFETCH(double, loudness);
        const std::optional<TestMedia::Wav> wav = spoken({First + u' ' + Second}, {loudness, 0});
        // The samples are handed on below as a single channel, so anything but mono would be
        // measured wrongly.
        QVERIFY(wav && wav->channels == 1);
        // The meter takes 16-bit samples, so the floats are scaled back and rounded: 0.5 becomes
        // 16384.
        std::vector<std::int16_t> samples(wav->samples.size());
        std::transform(wav->samples.begin(), wav->samples.end(), samples.begin(),
                       [](float s) { return std::int16_t(std::lround(s * 32768)); });
        const std::optional<double> heard =
            VoiceLevel::heardLoudness(samples.data(), samples.size(), wav->sampleRate);
        QVERIFY(heard);
        // For a target of -18 anything between -18.1 and -17.9 passes.
        QVERIFY2(std::abs(*heard - loudness) < 0.1, qPrintable(QString::number(*heard)));
        // The peak is sought by magnitude, since the largest swing may be a negative one. A peak
        // of 0.5 is about -6 dB.
        const float peak =
            std::abs(*std::max_element(wav->samples.begin(), wav->samples.end(),
                                       [](float a, float b) { return std::abs(a) < std::abs(b); }));
        QVERIFY2(20 * std::log10(peak) <= VoiceLevel::peakCeiling,
                 qPrintable(QString::number(20 * std::log10(peak))));
    }

    void destroyedWhileSpeaking()
    {
        // Held by pointer so that the test picks the moment of destruction, in the middle of the
        // phrase.
        auto character = std::make_unique<SpeechCharacter>(ClockSink);
        QVERIFY(character->Load(u"merlin"_s));
        QVERIFY(character->Speak(First));
        QTest::qWait(100);
        character.reset();
        // Keeps the event loop running for a while, so that anything still on its way to the
        // destroyed character would arrive within the test.
        QTest::qWait(100);
    }

private:
    // What the phrases sound like, spoken in one go onto a file sink.
    std::optional<TestMedia::Wav> spoken(const QStringList& phrases, const VoiceLevel& level = {})
    {
        // The counter gives each call a file of its own, so recordings made within one test do not
        // overwrite each other.
        const QString out = m_dir.filePath(u"spoken%1.wav"_s.arg(++m_outputs));
        {
            // The block destroys the character before the file is read, so nothing is still
            // writing to it.
            SpeechCharacter character(fileSink(out));
            if (!character.Load(u"merlin"_s))
                return std::nullopt;
            // The level is asked for through a function, which holds its own copy. It is set
            // before the first Speak() so that it applies to every phrase.
            character.setLevel([level] { return level; });
            for (const QString& phrase : phrases)
                character.Speak(phrase);
            // Speech that has not ended after 15 s gives no recording, rather than a partial one.
            if (!QTest::qWaitFor([&character] { return character.Status() == 0; }, 15000))
                return std::nullopt;
        }
        return TestMedia::readWav(out);
    }

    // Returns 0 when there is no recording.
    double spokenSeconds(const QStringList& phrases)
    {
        const std::optional<TestMedia::Wav> wav = spoken(phrases);
        return wav ? wav->seconds() : 0;
    }

    // Removed with the recordings in it when the test object goes.
    QTemporaryDir m_dir;
    int m_outputs = 0;
};

QTEST_GUILESS_MAIN(TestSpeechCharacter)
#include "tst_speechcharacter.moc"
