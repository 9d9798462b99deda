#pragma once

#include "player/IAirLog.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The as-run log's lines: RFC 4180 records in UTF-8, one a day file, each day file with the
// header line first.
namespace AsRunCsv {

// A field as a record holds it: quoted, its quotes doubled, when it has a comma, a quote or a
// line break, else as it is.
QString field(const QString& text);
// The fields joined by commas, ended by CRLF.
QString record(const QStringList& fields);
QString header();
QString kindName(Air::Kind kind);
QString endName(Air::End endedBy);
// The record of an item that started at start (any time zone; written in local time with its
// offset and in UTC) and played the given seconds.
QString line(const Air::Item& item, const QDateTime& start, double seconds, Air::End endedBy);
// Where the day files go: the program's data folder's as-run/.
QString standardFolder();
// The day file of a date, in folder.
QString dayFile(const QString& folder, QDate day);
// The day files of folder from `from` to `to` as one CSV file at target, with one header line;
// false when target cannot be written.
bool exportRange(const QString& folder, QDate from, QDate to, const QString& target);

} // namespace AsRunCsv
