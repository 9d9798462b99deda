#pragma once

#include "settings/SettingsValues.h"

#include <QStringList>

// What the setup file commands read and change of the settings besides the playlist: the
// stored values and the jingles.
class ISetupFileTarget
{
public:
    virtual ~ISetupFileTarget() = default;

    virtual const SettingsValues& values() const = 0;
    // Takes every value; false, with the voice left as it was, when no installed voice has the
    // language the values name.
    virtual bool setValues(const SettingsValues& values) = 0;
    virtual QStringList jinglePaths() const = 0;
    virtual void setJinglePaths(const QStringList& paths) = 0;
};
