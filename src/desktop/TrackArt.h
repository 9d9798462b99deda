#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the desktop shows of a track beyond its names: its number and its cover. The cover
// picture embedded in the file is written to a file of its own in the folder, for players'
// widgets and notifications that take pictures only by their address, and removed as soon as
// another track (or none) is current.
class TrackArt
{
public:
    explicit TrackArt(QString folder);
    ~TrackArt();
    TrackArt(const TrackArt&) = delete;
    TrackArt& operator=(const TrackArt&) = delete;

    // ~/.cache/Vandrel/art
    static QString standardFolder();

    // The track now current: a local path, a file:// URL or an address; empty for none. The
    // file is read once, when the track changes.
    void follow(const QString& path);
    // The number tagged on the current track; 0 when it has none.
    int trackNumber() const { return m_trackNumber; }
    // The current track's cover file; empty when it has no picture.
    QUrl artUrl() const;

    struct Picture
    {
        QByteArray data;
        QString mimeType;
    };
    struct Tags
    {
        int trackNumber = 0;
        Picture cover;
    };
    // The front cover, else the first picture, of any format TagLib reads.
    static Tags read(const QString& path);

private:
    void removeFile();

    QString m_folder;
    QString m_path;
    int m_trackNumber = 0;
    QString m_file;
};
