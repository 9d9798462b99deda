/*
 * Checks how the bytes of a text file become lines and how lines become bytes. Decoding has to
 * find out the encoding from the bytes: a byte-order mark announces UTF-16 or is skipped for
 * UTF-8, and text that is not valid UTF-8 is read as Windows-1252. Encoding has one form, UTF-8
 * without a mark and with CR LF after every line, and its rows are decoded again to show that
 * nothing is lost.
 */
#include "platform/TextCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodeLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no bytes") << QByteArray() << QStringList();
        QTest::newRow("no line end") << "a"_ba << QStringList{u"a"_s};
        QTest::newRow("CR LF") << "a\r\nb\r\n"_ba << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("CR alone") << "a\rb\r"_ba << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("LF alone") << "a\nb"_ba << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("LF CR is two ends") << "a\n\rb"_ba << QStringList{u"a"_s, QString(), u"b"_s};
        // A line end closes a line and does not open another, so two ends give two lines and not
        // three.
        QTest::newRow("empty line after the last")
            << "a\r\n\r\n"_ba << QStringList{u"a"_s, QString()};
        QTest::newRow("one empty line") << "\r\n"_ba << QStringList{QString()};
        QTest::newRow("blanks kept") << " a \r\n"_ba << QStringList{u" a "_s};
        QTest::newRow("byte-order mark skipped")
            << "\xEF\xBB\xBF#EXTM3U\r\n"_ba << QStringList{u"#EXTM3U"_s};
        QTest::newRow("only a byte-order mark") << "\xEF\xBB\xBF"_ba << QStringList();
        // The literal is broken before the "e" because a hex escape takes in every hex digit that
        // follows, and "\x9Fe" would be one escape.
        QTest::newRow("UTF-8") << "Gr\xC3\xBC\xC3\x9F"
                                  "e \xE2\x82\xAC"_ba
                               << QStringList{u"Grüße €"_s};
        QTest::newRow("Windows-1252") << "Gr\xFC\xDF"
                                         "e \x80\r\n\x93x\x94"_ba
                                      << QStringList{u"Grüße €"_s, u"“x”"_s};
        // Windows-1252 assigns no character to these five bytes, so each becomes the control
        // character with the same number.
        QTest::newRow("undefined 1252 bytes")
            << "\x81\x8D\x8F\x90\x9D"_ba << QStringList{u"\u0081\u008D\u008F\u0090\u009D"_s};
        // C3 starts a two-byte sequence that never ends. One such error makes the whole text
        // Windows-1252, where C3 is "Ã".
        QTest::newRow("cut-off UTF-8 sequence is 1252") << "abc\xC3"_ba << QStringList{u"abcÃ"_s};
        QTest::newRow("overlong UTF-8 is 1252") << "\xC0\xAF"_ba << QStringList{u"À¯"_s};
        QTest::newRow("encoded surrogate is 1252")
            << "\xED\xA0\x80"_ba << QStringList{u"í\u00A0€"_s};
        QTest::newRow("UTF-16 LE")
            << "\xFF\xFEG\0\xFC\0\r\0\n\0\xAC\x20"_ba << QStringList{u"Gü"_s, u"€"_s};
        QTest::newRow("UTF-16 BE")
            << "\xFE\xFF\0G\0\xFC\0\n\x20\xAC"_ba << QStringList{u"Gü"_s, u"€"_s};
        // The units are D83D and DE00, low byte first, which together are U+1F600.
        QTest::newRow("UTF-16 surrogate pair")
            << "\xFF\xFE\x3D\xD8\x00\xDE"_ba << QStringList{u"😀"_s};
        // DE00 has no first half before it and D83D no second half after it, so each is replaced
        // by U+FFFD and the letter between them survives.
        QTest::newRow("UTF-16 lone surrogates") << "\xFF\xFE\x00\xDE"
                                                   "a\0\x3D\xD8"_ba
                                                << QStringList{u"\uFFFDa\uFFFD"_s};
        // The mark is skipped but does not settle the encoding: FC is not valid UTF-8, so the rest
        // is still read as Windows-1252.
        QTest::newRow("mark, then 1252") << "\xEF\xBB\xBF\xFC"_ba << QStringList{u"ü"_s};
    }
    void decodeLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(TextCodec::decodeLines(bytes), expected);
    }

    void encodeLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none") << QStringList() << QByteArray();
        // One empty line differs from no lines at all, and the line end is what keeps them apart
        // when read back.
        QTest::newRow("one empty") << QStringList{QString()} << "\r\n"_ba;
        QTest::newRow("every line ends") << QStringList{u"a"_s, u" b "_s} << "a\r\n b \r\n"_ba;
        QTest::newRow("UTF-8 without a mark") << QStringList{u"Grüße €"_s}
                                              << "Gr\xC3\xBC\xC3\x9F"
                                                 "e \xE2\x82\xAC\r\n"_ba;
    }
    void encodeLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, expected);
        QCOMPARE(TextCodec::encodeLines(lines), expected);
        QCOMPARE(TextCodec::decodeLines(expected), lines);
    }
};

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
