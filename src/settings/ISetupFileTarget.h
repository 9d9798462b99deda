#pragma once

#include "playlist/IBrowseFolder.h"

#include <QStringList>

// The six value fields of the settings window, by their texts.
enum class ValueField
{
    Cross,
    Jingle,
    FadeUp,
    Gain,
    Text1,
    Text2
};

// What the setup file commands read and change of the settings besides the playlist: Pfad,
// the value fields, the voice, the crossfade toggle and the jingles.
class ISetupFileTarget : public IBrowseFolder
{
public:
    virtual QString valueText(ValueField field) const = 0;
    virtual void setValueText(ValueField field, const QString& text) = 0;
    // The language of the phrases' voice; setVoice is false, and changes nothing, when no
    // installed voice has the language.
    virtual QString voice() const = 0;
    virtual bool setVoice(const QString& language) = 0;
    virtual bool crossfade() const = 0;
    virtual void setCrossfade(bool on) = 0;
    virtual QStringList jinglePaths() const = 0;
    virtual void setJinglePaths(const QStringList& paths) = 0;
};
