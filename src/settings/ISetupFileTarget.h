#pragma once

#include "playlist/IPlaylistFileTarget.h"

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

// What the setup file commands read and change in the settings window: the playlist and Pfad
// as for the playlist files, the value fields, the crossfade toggle and the jingles.
class ISetupFileTarget : public IPlaylistFileTarget
{
public:
    virtual QString valueText(ValueField field) const = 0;
    virtual void setValueText(ValueField field, const QString& text) = 0;
    // The language of the phrases' voice; setVoice is false, and changes nothing, when no
    // installed voice has the language.
    virtual QString voice() const = 0;
    virtual bool setVoice(const QString& language) = 0;
    virtual bool crossfadeOn() const = 0;
    virtual void setCrossfadeOn(bool on) = 0;
    virtual QStringList jingleList() const = 0;
    virtual void setJingleList(const QStringList& paths) = 0;
};
