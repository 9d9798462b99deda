#pragma once

#include <QHash>
#include <QLatin1StringView>
#include <QString>

#include <array>

// A template of the spoken announcement: text with placeholders in braces ("{artist}"), parts in
// square brackets that are left out unless every placeholder inside them has a value
// ("[ vom Album {album}]"), and "{{" and "}}" for braces themselves.
namespace AnnouncementTemplate {

inline constexpr std::array<QLatin1StringView, 13> placeholders{
    QLatin1StringView("artist"),      QLatin1StringView("title"),
    QLatin1StringView("album"),       QLatin1StringView("year"),
    QLatin1StringView("genre"),       QLatin1StringView("duration"),
    QLatin1StringView("next.artist"), QLatin1StringView("next.title"),
    QLatin1StringView("prev.artist"), QLatin1StringView("prev.title"),
    QLatin1StringView("time"),        QLatin1StringView("position"),
    QLatin1StringView("count")};

// Empty when the template can be used; otherwise one sentence saying what is wrong with it: an
// unknown placeholder (named), a brace or bracket that is not closed or closes nothing, or a
// line break.
QString check(const QString& text);

// What the placeholders stand for, by name; one that is missing or empty has no value.
using Values = QHash<QString, QString>;

// The text with every placeholder replaced by its value and every bracketed part left out in
// which one has none; blanks that run together become one. Text that check() refuses still
// renders: what cannot be read as a placeholder or a bracket stays as written, and an unknown
// placeholder has no value.
QString render(const QString& text, const Values& values);

} // namespace AnnouncementTemplate
