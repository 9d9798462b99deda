/*
 * Reads the list into both its raw text and its parsed form, writes edited text back, and words
 * the message about lines that did not parse. Failures come back as values: load() clears ok and
 * fills error, save() returns the reason. malformedText() works on the parsed part of what load()
 * gives.
 */
#include "settings/PronunciationFile.h"

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PronunciationFile", text);
}

// Shown lines are kept short: a whole file pasted into one line stays readable.
constexpr qsizetype shownLength = 60;
constexpr qsizetype shownLines = 10;

} // namespace

namespace PronunciationFile {

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(Pronunciations::fileName);
}

Loaded load(const QString& filePath)
{
    Loaded loaded;
    // A file that does not exist returns with ok still true and nothing in it; one that exists but
    // cannot be read is an error.
    if (!QFileInfo::exists(filePath))
        return loaded;
    const TextFile::ReadResult file = TextFile::read(filePath);
    if (!file.ok) {
        loaded.ok = false;
        loaded.error = file.error;
        return loaded;
    }
    loaded.text = TextCodec::decode(file.bytes);
    loaded.parsed = Pronunciations::parse(loaded.text);
    return loaded;
}

QString save(const QString& filePath, const QString& text)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        return tr("The folder \"%1\" could not be made.").arg(QDir::toNativeSeparators(folder));
    QString content = text;
    // Ends the last line, so "a = b" is stored with a line feed; an empty text stays an empty
    // file.
    if (!content.isEmpty() && !content.endsWith(u'\n'))
        content += u'\n';
    return TextFile::write(filePath, content.toUtf8());
}

QString malformedText(const Pronunciations::Parsed& parsed)
{
    if (parsed.malformed.isEmpty())
        return {};
    QStringList shown;
    for (qsizetype k = 0; k < parsed.malformed.size() && k < shownLines; ++k) {
        const auto& [number, line] = parsed.malformed.at(k);
        QString text = line.trimmed();
        if (text.size() > shownLength)
            text = text.left(shownLength) + u"..."_s;
        // The line's own text goes in last, so a "%1" written in it is not taken for a place to
        // fill.
        shown << tr("line %1: %2").arg(number).arg(text);
    }
    // With 13 malformed lines, ten are shown and this adds "and 3 more".
    if (parsed.malformed.size() > shownLines)
        shown << tr("and %1 more").arg(parsed.malformed.size() - shownLines);
    return tr("These lines of the pronunciation list are not of the form \"written = spoken\" "
              "and are left out; the other lines apply:\n\n%1")
        .arg(shown.join(u'\n'));
}

} // namespace PronunciationFile
