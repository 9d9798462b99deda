#pragma once

#include "platform/NameCleanUp.h"
#include "platform/Pronunciations.h"
#include "platform/SpokenName.h"
#include "settings/SettingsValues.h"

#include <QList>
#include <QStringList>

// The settings as the show and the voice test read them, at use.
class ISettingsValues
{
public:
    virtual ~ISettingsValues() = default;

    virtual const SettingsValues& values() const = 0;
    virtual QStringList jinglePaths() const = 0; // the jingles, in the order they cycle
    // The user's pronunciation list, as last loaded or saved.
    virtual QList<Pronunciation> pronunciations() const = 0;
    // The clean-up rules the user switched on beside that list.
    virtual NameCleanUp::Rules cleanUps() const = 0;

    // How the announcement reads names, in the voice of the settings.
    NameReading nameReading() const { return {pronunciations(), cleanUps(), values().voice}; }
};
