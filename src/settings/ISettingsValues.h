#pragma once

#include "platform/Pronunciations.h"

#include <QList>
#include <QString>
#include <QStringList>

// The settings values as their readers see them: the texts of their fields, converted at use.
class ISettingsValues
{
public:
    virtual ~ISettingsValues() = default;

    virtual QString gainText() const = 0;     // txtGain
    virtual QString fadeUpText() const = 0;   // txtFadeUp
    virtual QString phrase1() const = 0;      // txt1
    virtual QString phrase2() const = 0;      // txt2
    virtual QString browseFolder() const = 0; // Pfad
    virtual QString voice() const = 0;        // cboVoice: language of the phrases' voice
    // The user's pronunciation list, as last loaded or saved.
    virtual QList<Pronunciation> pronunciations() const = 0;
    virtual QString crossText() const = 0;       // txtCross
    virtual QString jingleText() const = 0;      // txtJingle
    virtual bool crossfade() const = 0;          // chkCross
    virtual QStringList jinglePaths() const = 0; // the jingles, in the order they cycle
};
