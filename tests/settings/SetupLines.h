#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A setup file's bytes as the format writes them: lines ended by CR LF.
inline QByteArray crlf(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The format's own lines of a default setup with these playlist entries and browse folder;
// the lines of later keys come after them.
inline QStringList defaultSetupLines(const QStringList& paths = {}, const QString& browsePath = {})
{
    QStringList lines{
        QStringLiteral("[Vandrel Set File]"), QStringLiteral("VDLVers=2"),
        QStringLiteral("Version=1.1.0"),      QString(),
        QStringLiteral("[Playlist]"),         QStringLiteral("NumTracks=%1").arg(paths.size())};
    lines << paths;
    lines << QString() << QStringLiteral("[Jingles]") << QString() << QStringLiteral("[Settings]")
          << QStringLiteral("CrossFadeTime=3") << QStringLiteral("StartNextTime=3")
          << QStringLiteral("FadeUpTime=1") << QStringLiteral("GainReduction=13")
          << QStringLiteral("CurrentBrowsePath=") + browsePath << QString()
          << QStringLiteral("[Texts]") << QStringLiteral("TextHereComes=Und jetzt kommt")
          << QStringLiteral("TextWithTheGreatSong=mit dem super Titel");
    return lines;
}
