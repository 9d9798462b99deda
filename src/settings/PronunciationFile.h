#pragma once

#include "platform/Pronunciations.h"

#include <QString>

// The user's pronunciation list on disk: pronunciations.txt, plain UTF-8, in the program's
// configuration folder (XDG_CONFIG_HOME). No file is an empty list.
namespace PronunciationFile {

QString path();

struct Loaded
{
    bool ok = true;
    QString text; // the file as it stands, for the editor
    Pronunciations::Parsed parsed;
    QString error; // when !ok: why it could not be read
};

Loaded load(const QString& filePath);

// Writes the text as typed, making the folder if need be. Empty on success, else the reason.
QString save(const QString& filePath, const QString& text);

// The message naming the malformed lines, ready to be shown; empty when there are none.
QString malformedText(const Pronunciations::Parsed& parsed);

} // namespace PronunciationFile
