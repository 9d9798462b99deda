/*
 * Puts the warnings of one file command under one title and shortens long lists of notes. It holds
 * a reference to the message service, which must outlive the report.
 */
#include "playlist/FileCommandReport.h"

#include "platform/IMessages.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

FileCommandReport::FileCommandReport(IMessages& messages, QString title, const QString& fileName)
    : m_messages(messages), m_title(std::move(title)),
      m_shownName(QDir::toNativeSeparators(fileName))
{}

void FileCommandReport::warning(const QString& text) const
{
    m_messages.warning(m_title, text);
}

QString FileCommandReport::listing(const QStringList& lines)
{
    // A message box taller than the screen would hide its OK button.
    constexpr qsizetype shownLines = 12;
    QString text = lines.mid(0, shownLines).join(u"\n"_s);
    // The last line counts what was cut: 15 lines show 12 and "... and 3 more."
    if (lines.size() > shownLines)
        text += u"\n"_s + QCoreApplication::translate("FileCommandReport", "... and %1 more.")
                              .arg(lines.size() - shownLines);
    return text;
}
