#include "platform/SpeechRuns.h"

#include "platform/CodePoint.h"

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Script = QChar::Script;

struct ScriptVoices
{
    Script script;
    // Voices that read the script, the one to ask for first at the front.
    std::array<QLatin1StringView, 11> voices;
};

// espeak-ng 1.51. Its Japanese voice reads kana only and spells every kanji ("Chinese
// letter"), so Han goes to a Chinese voice also in Japanese names.
const ScriptVoices table[] = {
    {QChar::Script_Cyrillic,
     {"ru"_L1, "uk"_L1, "bg"_L1, "be"_L1, "mk"_L1, "sr"_L1, "kk"_L1, "ky"_L1, "tt"_L1, "ba"_L1,
      "cv"_L1}},
    {QChar::Script_Greek, {"el"_L1, "grc"_L1}},
    {QChar::Script_Arabic, {"ar"_L1, "fa"_L1, "ur"_L1, "sd"_L1, "ug"_L1}},
    {QChar::Script_Hebrew, {"he"_L1}},
    {QChar::Script_Hangul, {"ko"_L1}},
    {QChar::Script_Hiragana, {"ja"_L1}},
    {QChar::Script_Han, {"cmn"_L1, "yue"_L1, "hak"_L1}},
    {QChar::Script_Thai, {"th"_L1}},
    {QChar::Script_Devanagari, {"hi"_L1, "mr"_L1, "ne"_L1, "kok"_L1}},
    {QChar::Script_Bengali, {"bn"_L1, "as"_L1, "bpy"_L1}},
    {QChar::Script_Gurmukhi, {"pa"_L1}},
    {QChar::Script_Gujarati, {"gu"_L1}},
    {QChar::Script_Oriya, {"or"_L1}},
    {QChar::Script_Tamil, {"ta"_L1}},
    {QChar::Script_Telugu, {"te"_L1}},
    {QChar::Script_Kannada, {"kn"_L1}},
    {QChar::Script_Malayalam, {"ml"_L1}},
    {QChar::Script_Sinhala, {"si"_L1}},
    {QChar::Script_Myanmar, {"my"_L1, "shn"_L1}},
    {QChar::Script_Armenian, {"hy"_L1, "hyw"_L1}},
    {QChar::Script_Georgian, {"ka"_L1}},
    {QChar::Script_Ethiopic, {"am"_L1}},
    {QChar::Script_Cherokee, {"chr-us-qaaa-x-west"_L1}},
};

Script scriptOf(char32_t c)
{
    const Script s = QChar::script(c);
    // Both kana are read by one voice.
    return s == QChar::Script_Katakana ? QChar::Script_Hiragana : s;
}

bool neutral(Script s)
{
    return s == QChar::Script_Common || s == QChar::Script_Inherited || s == QChar::Script_Unknown;
}

// The script a voice reads besides Latin.
std::optional<Script> nativeScript(const QString& voice)
{
    if (voice.contains(u"-latn"_s))
        return std::nullopt;
    for (const ScriptVoices& entry : table) {
        for (QLatin1StringView v : entry.voices) {
            if (!v.isEmpty() && (voice == v || voice.startsWith(v + u'-')))
                return entry.script;
        }
    }
    return std::nullopt;
}

// Empty when no installed voice reads the script.
QString voiceFor(Script script, const QString& phraseVoice, const QStringList& installed)
{
    if (script == QChar::Script_Latin || nativeScript(phraseVoice) == script)
        return phraseVoice;
    for (const ScriptVoices& entry : table) {
        if (entry.script != script)
            continue;
        for (QLatin1StringView v : entry.voices) {
            if (!v.isEmpty() && installed.contains(v))
                return v;
        }
    }
    return {};
}

struct Segment
{
    bool neutral;
    QString voice;
    QString text;
};

} // namespace

namespace SpeechRuns {

QList<Run> split(const QString& text, const QString& phraseVoice, const QStringList& installed)
{
    // Segments of one script each; marks, digits, blanks and punctuation apart.
    QList<Segment> segments;
    std::optional<Script> current;
    for (qsizetype k = 0; k < text.size();) {
        const auto [c, width] = CodePoint::at(text, k);
        const Script s = scriptOf(c);
        const QStringView piece = QStringView(text).sliced(k, width);
        k += width;
        // A combining mark belongs to the letter before it.
        if (QChar::script(c) == QChar::Script_Inherited && !segments.isEmpty()) {
            segments.last().text += piece;
            continue;
        }
        const bool isNeutral = neutral(s);
        if (segments.isEmpty() || segments.last().neutral != isNeutral ||
            (!isNeutral && current != s)) {
            segments.append(
                {isNeutral, isNeutral ? QString() : voiceFor(s, phraseVoice, installed), {}});
        }
        if (!isNeutral)
            current = s;
        segments.last().text += piece;
    }

    // Neutral text is spoken with the voice before it, else the one after it, else the
    // phrase voice.
    for (qsizetype k = 0; k < segments.size(); ++k) {
        Segment& seg = segments[k];
        if (!seg.neutral)
            continue;
        seg.voice = phraseVoice;
        if (k > 0 && !segments[k - 1].voice.isEmpty())
            seg.voice = segments[k - 1].voice;
        else if (k + 1 < segments.size() && !segments[k + 1].voice.isEmpty())
            seg.voice = segments[k + 1].voice;
    }

    QList<Run> runs;
    bool gap = false;
    for (const Segment& seg : segments) {
        if (seg.voice.isEmpty()) {
            // Keeps the words on either side of what is left out apart.
            gap = true;
            continue;
        }
        if (!runs.isEmpty() && runs.last().voice == seg.voice) {
            QString& joined = runs.last().text;
            if (gap) {
                while (!joined.isEmpty() && joined.back().isSpace())
                    joined.chop(1);
                joined += u' ' + seg.text.trimmed();
            } else {
                joined += seg.text;
            }
        } else {
            runs.append({seg.voice, seg.text});
        }
        gap = false;
    }
    runs.removeIf([](const Run& r) { return r.text.trimmed().isEmpty(); });
    return runs;
}

} // namespace SpeechRuns
