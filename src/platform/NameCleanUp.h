#pragma once

#include <QFlags>
#include <QLatin1StringView>
#include <QString>

#include <array>

// Clean-up rules for artist and title that the user switches on one by one. They change what
// is said, so none is on unless chosen.
namespace NameCleanUp {

enum class Rule
{
    // "(Remastered 2011)", "[Live]", "(Radio Edit)", " - Remastered 2009" and the like.
    DropRemarks = 0x1,
    // "01 - ", "1. ", "01 " before the name.
    DropTrackNumbers = 0x2,
    UnderscoreAsSpace = 0x4,
    // "feat." and "ft." read as "featuring".
    Featuring = 0x8,
};
Q_DECLARE_FLAGS(Rules, Rule)

struct Named
{
    Rule rule;
    QLatin1StringView key; // its name in the pronunciation file
};

inline constexpr std::array<Named, 4> all{{
    {Rule::DropRemarks, QLatin1StringView("drop-remarks")},
    {Rule::DropTrackNumbers, QLatin1StringView("drop-track-numbers")},
    {Rule::UnderscoreAsSpace, QLatin1StringView("underscore-as-space")},
    {Rule::Featuring, QLatin1StringView("featuring")},
}};

// Words that make a bracketed or dashed tail a remark on the recording rather than part of
// the name, matched as whole words without regard to case.
inline constexpr std::array<QLatin1StringView, 14> remarkWords{
    QLatin1StringView("remaster"),    QLatin1StringView("remastered"), QLatin1StringView("live"),
    QLatin1StringView("edit"),        QLatin1StringView("version"),    QLatin1StringView("mono"),
    QLatin1StringView("stereo"),      QLatin1StringView("bonus"),      QLatin1StringView("demo"),
    QLatin1StringView("explicit"),    QLatin1StringView("deluxe"),     QLatin1StringView("edition"),
    QLatin1StringView("anniversary"), QLatin1StringView("mix"),
};

// The name with the rules applied; the name as it was when they would leave nothing.
QString apply(Rules rules, const QString& name);

} // namespace NameCleanUp

Q_DECLARE_OPERATORS_FOR_FLAGS(NameCleanUp::Rules)
