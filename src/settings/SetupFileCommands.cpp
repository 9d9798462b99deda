/*
 * Moves a setup between the running program and a file the user picks. Saving gathers playlist
 * entries, settings and jingle paths into SetupFormat::Values, turns them into bytes and hands
 * these to TextFile; loading goes the other way and passes the parts to the playlist, the settings
 * target and the entry folder. Both commands do their checks first and make their changes last, so
 * an early return leaves things as they were. A cancelled dialog, seen as an empty file name, ends
 * them without a message.
 */
#include "settings/SetupFileCommands.h"

#include "ProgramInfo.h"
#include "locations/EntryFolder.h"
#include "platform/IFileDialogs.h"
#include "platform/IMessages.h"
#include "platform/TextFile.h"
#include "playlist/FileCommandReport.h"
#include "playlist/IPlaylistFileTarget.h"
#include "playlist/PlaylistRules.h"
#include "settings/ISetupFileTarget.h"
#include "settings/SetupFormat.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// A free function, because SetupFileCommands is no QObject and so has no tr of its own. The
// context string is part of the lookup: translations filed under another context are not found,
// and the source text is shown instead.
QString tr(const char* text)
{
    return QCoreApplication::translate("SetupFileCommands", text);
}

// What in the values would break its line, named for the user; empty when nothing would.
QString firstUnwritable(const SetupFormat::Values& values)
{
    // The user is told a position counted from 1, so k = 0 is "entry 1". The number is filled in
    // before the text, so a "%1" inside a path is not taken for a placeholder.
    for (qsizetype k = 0; k < values.paths.size(); ++k) {
        if (hasLineBreak(values.paths[k]))
            return tr("entry %1, \"%2\",").arg(k + 1).arg(shownText(values.paths[k]));
    }
    for (qsizetype k = 0; k < values.jingles.size(); ++k) {
        if (hasLineBreak(values.jingles[k]))
            return tr("jingle %1, \"%2\",").arg(k + 1).arg(shownText(values.jingles[k]));
    }
    const SettingsValues& s = values.settings;
    if (hasLineBreak(s.browsePath))
        return tr("the browse folder \"%1\"").arg(shownText(s.browsePath));
    if (hasLineBreak(s.text1) || hasLineBreak(s.text2))
        return tr("an announcement text");
    return {};
}

} // namespace

// Keeps references to all five collaborators and owns none of them, so they must outlive this
// object.
SetupFileCommands::SetupFileCommands(IPlaylistFileTarget& playlist, ISetupFileTarget& target,
                                     EntryFolder& folder, IFileDialogs& dialogs,
                                     IMessages& messages)
    : m_playlist(playlist), m_target(target), m_folder(folder), m_dialogs(dialogs),
      m_messages(messages)
{}

FileDialogRequest SetupFileCommands::saveRequest()
{
    return {u"Choose filename to save setup..."_s, u"Vandrel Settings (*.VDL)"_s, u"*.VDL"_s,
            u"vdl"_s};
}

FileDialogRequest SetupFileCommands::loadRequest()
{
    // Built on the save request so that both dialogs look for the same kind of file; only the
    // title differs.
    FileDialogRequest request = saveRequest();
    request.title = u"Choose filename to load setup..."_s;
    return request;
}

QString SetupFileCommands::incompatibleTitle()
{
    return u"Incompatible file"_s;
}

QString SetupFileCommands::incompatibleText()
{
    return u"The selected file has been created with a newer version of Vandrel and is not "
           "compatible. Please download the newest version from "_s +
           ProgramInfo::webAddress + u'.';
}

bool SetupFileCommands::saveSetup()
{
    const QString fileName = m_dialogs.getSaveFileName(saveRequest());
    if (fileName.isEmpty())
        return false;

    const FileCommandReport report(m_messages, tr("Save Setup"), fileName);
    SetupFormat::Values values;
    const QList<PlaylistEntry> entries = m_playlist.entries();
    values.paths.reserve(entries.size());
    // Positions are collected in rising order, each once, as SetupFormat::Values wants them. With
    // three entries of which the first and last are marked, noAnnounce becomes 0, 2.
    for (qsizetype k = 0; k < entries.size(); ++k) {
        values.paths.append(entries[k].path);
        if (entries[k].noAnnounce)
            values.noAnnounce.append(static_cast<int>(k));
    }
    values.settings = m_target.values();
    values.jingles = m_target.jinglePaths();

    // The reader finds the format's own lines by counting, so a line break inside a value would
    // add a line and shift those after it.
    if (const QString unwritable = firstUnwritable(values); !unwritable.isEmpty()) {
        report.warning(tr("The setup was not saved: %1 holds a line break, which a setup file "
                          "cannot hold.")
                           .arg(unwritable));
        return false;
    }
    // The bytes are complete before the file is touched, so a bad number ends the command with an
    // older file intact.
    const SetupFormat::WriteResult written = SetupFormat::write(values);
    if (!written.badField.isEmpty()) {
        report.warning(tr("The setup was not saved: the value of \"%1\" must be a number from "
                          "-2147483648 to 2147483647.")
                           .arg(written.badField));
        return false;
    }
    const QString error = TextFile::write(fileName, written.bytes);
    if (!error.isEmpty()) {
        report.warning(tr("The setup could not be saved to\n\n\"%1\"\n\n%2\n\n"
                          "An existing file of that name is left as it was.")
                           .arg(report.shownName(), error));
        return false;
    }
    return true;
}

bool SetupFileCommands::loadSetup()
{
    const QString fileName = m_dialogs.getOpenFileName(loadRequest());
    if (fileName.isEmpty())
        return false;
    const FileCommandReport report(m_messages, tr("Load Setup"), fileName);
    const TextFile::ReadResult file = TextFile::read(fileName);
    if (!file.ok) {
        report.warning(tr("The setup file\n\n\"%1\"\n\ncould not be read: %2\n\n"
                          "Nothing was changed.")
                           .arg(report.shownName(), file.error));
        return false;
    }

    // The current values go in as the fallback for those of the format's own values that the file
    // lacks.
    const SetupFormat::ReadResult read = SetupFormat::read(file.bytes, m_target.values());
    switch (read.error) {
    case SetupFormat::ReadError::None:
        break;
    case SetupFormat::ReadError::Empty:
        report.warning(tr("The setup file\n\n\"%1\"\n\nis empty. Nothing was changed.")
                           .arg(report.shownName()));
        return false;
    case SetupFormat::ReadError::BadFormat:
        report.warning(tr("The setup file\n\n\"%1\"\n\ncannot be loaded. %2\n\n"
                          "Nothing was changed.")
                           .arg(report.shownName(), read.reason));
        return false;
    case SetupFormat::ReadError::Newer:
        // Goes to m_messages directly, as this message has its own title and does not name the
        // file.
        m_messages.warning(incompatibleTitle(), incompatibleText());
        return false;
    }

    const SetupFormat::Values& d = read.data;
    QList<PlaylistEntry> entries;
    entries.reserve(d.paths.size());
    for (const QString& path : d.paths)
        entries.append({friendly(path), path});
    // The index needs no check here: read drops marks outside the playlist, and entries holds one
    // entry for each path.
    for (const int k : d.noAnnounce)
        entries[k].noAnnounce = true;
    // From here on the load counts as done: no later step returns false, and values that could not
    // be taken are only reported.
    m_playlist.replaceEntries(entries);
    m_target.setJinglePaths(d.jingles);
    const bool voiceInstalled = m_target.setValues(d.settings);
    // A folder that cannot be entered is still kept as the browse folder.
    if (read.hasBrowsePath)
        m_folder.enter(d.settings.browsePath);
    // Whatever could not be taken is told in one message.
    if (!voiceInstalled && read.refused.isEmpty()) {
        report.warning(tr("The setup file\n\n\"%1\"\n\nnames the voice \"%2\", which is not "
                          "installed. The voice stays as it was; everything else was loaded.")
                           .arg(report.shownName(), d.settings.voice));
    } else if (!read.refused.isEmpty()) {
        // read is const, so its sentences are copied before the one about the voice is put in
        // front. A missing voice and two refused values give one message with three paragraphs.
        QStringList untaken = read.refused;
        if (!voiceInstalled)
            untaken.prepend(tr("The voice \"%1\" is not installed; the voice stays as it was.")
                                .arg(d.settings.voice));
        report.warning(tr("The setup file\n\n\"%1\"\n\nwas loaded except for these "
                          "values:\n\n%2")
                           .arg(report.shownName(), untaken.join(u"\n\n"_s)));
    }
    return true;
}
