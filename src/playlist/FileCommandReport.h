#pragma once

#include <QString>
#include <QStringList>

class IMessages;

// The warnings of one command on a chosen file (save or load of a playlist or a setup): each
// under the command's title, naming the file as the user knows it.
class FileCommandReport
{
public:
    FileCommandReport(IMessages& messages, QString title, const QString& fileName);

    // The file's name with the platform's separators.
    const QString& shownName() const { return m_shownName; }
    void warning(const QString& text) const;

    // The first lines one below the other; beyond those, how many more there are.
    static QString listing(const QStringList& lines);

private:
    IMessages& m_messages;
    QString m_title;
    QString m_shownName;
};
