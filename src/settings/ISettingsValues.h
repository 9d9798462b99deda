#pragma once

#include "platform/Pronunciations.h"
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
};
