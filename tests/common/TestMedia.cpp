#include "TestMedia.h"

#include <QProcess>

namespace TestMedia {

QString tone(const QString& dir, const QString& fileName, double seconds, const QString&,
             const QString&, double freq)
{
    const QString path = dir + u'/' + fileName;
    QProcess::execute(u"sox"_qs, {u"-n"_qs, path, u"synth"_qs, QString::number(seconds),
                                  u"sine"_qs, QString::number(freq)});
    return path;
}

} // namespace TestMedia
