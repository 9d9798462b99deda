#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which voice speaks which part of a phrase. Text in the script of the phrase voice, Latin
// text, digits and punctuation stay with the phrase voice; a run in another script goes to the
// installed voice that reads that script; a run that no installed voice reads is left out,
// since the phrase voice would only spell it letter by letter.
namespace SpeechRuns {

struct Run
{
    QString voice; // language code of the voice, as in VoiceList
    QString text;

    bool operator==(const Run&) const = default;
};

// installed: the language codes of the installed voices. Neighbouring runs of one voice are
// joined; the phrase voice is used as given.
QList<Run> split(const QString& text, const QString& phraseVoice, const QStringList& installed);

} // namespace SpeechRuns
