#pragma once

#include "platform/ISpeechCharacter.h"
#include "player/TemplateCycle.h"

#include <QString>
#include <Qt>

#include <cstdint>

// The show's state. The composition root owns the one instance; the sequencer, the transport
// commands and the display's mouse handling change it only through the operations below, so
// this header lists everything that may change it and why.
class ShowState
{
public:
    ShowState() = default;
    // The templates used at random follow from the seed.
    explicit ShowState(quint32 templateSeed) : m_templates(templateSeed) {}

    // The speech character's identifier; only a key, it names no file here.
    const QString& ag() const { return m_ag; }
    // The current entry: the one playing, or the one the next Play steps past (-1: none).
    std::int16_t i() const { return m_i; }
    // Scroll position of the display text: the character it starts at.
    int c() const { return m_c; }
    // Seconds between two steps of the sequence's scroll loop.
    double RefTime() const { return m_RefTime; }
    // c when the mouse took hold of the display.
    int OldC() const { return m_OldC; }
    // Mouse position in pixels over the display when it took hold.
    std::int32_t OldX() const { return m_OldX; }
    // True while the mouse holds the display: the text does not scroll by itself.
    bool si() const { return m_si; }
    // True after Stop, until the next Play: the sequence ends at its next look.
    bool stopit() const { return m_stopit; }
    // True once reading tags has failed: names come from the playlist for the rest of the run.
    bool DisableID3() const { return m_DisableID3; }
    // The whole display text of the current entry, of which the display shows a part.
    const QString& TextToShow() const { return m_TextToShow; }
    // Which announcement template speaks next.
    const TemplateCycle& templates() const { return m_templates; }

    // The Play command: a Stop before it no longer ends the sequence.
    void playRequested() { m_stopit = false; }
    // The sequence moves on to the entry after i.
    void nextEntry() { ++m_i; }
    // The sequence ran past the last entry: the next Play starts at the top.
    void listEnded() { m_i = -1; }
    // Stop: the sequence ends, and i steps back so that Play starts the stopped entry again.
    void stopped();
    // Previous: one more step back, before the Stop that follows.
    void stepBack() { --m_i; }
    // The user picked entry k (double-click, opened files): the next sequence starts there.
    void pickEntry(int k) { m_i = static_cast<std::int16_t>(k - 1); }
    // The entry at `from` moved to `to` in the running order: i follows the entry it names.
    void entryMoved(int from, int to);
    // Tag reading failed: announce from the playlist's names from now on.
    void disableTags() { m_DisableID3 = true; }
    // An announcement spoke the template next in turn, of count.
    void templateSpoken(qsizetype count, bool random) { m_templates.use(count, random); }

    // The display text of the current entry was built anew.
    void showText(const QString& text) { m_TextToShow = text; }
    // The scroll starts over at position `from`.
    void restartScroll(int from) { m_c = from; }
    // One step of the scroll, unless the mouse holds the display.
    void scrollStep();
    // The mouse took hold of the display at x pixels: the scroll stops, and the loop ticks
    // faster so a drag shows at once.
    void holdDisplay(double x);
    // The mouse moved to x with these buttons held: a left-button drag moves the text.
    void dragDisplay(double x, Qt::MouseButtons buttons);
    // The mouse let go: the text scrolls on at the usual pace.
    void releaseDisplay();

private:
    QString m_ag{speechCharacterId};
    QString m_TextToShow;
    TemplateCycle m_templates;
    std::int16_t m_i = -1;
    int m_c = 0;
    double m_RefTime = 0.2;
    int m_OldC = 0;
    std::int32_t m_OldX = 0;
    bool m_si = false;
    bool m_stopit = false;
    bool m_DisableID3 = false;
};
