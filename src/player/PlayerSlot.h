#pragma once

#include "platform/IMediaPlayer.h"

#include <utility>

// A media player name (mp1, mp3) that stands for whichever player it is handed. A crossfade
// swaps the two: the ending track plays out on mp3 while mp1, which everyone else watches,
// opens the next one. The end handler belongs to the name: after a swap, the end of whichever
// player the name stands for is told to it.
class PlayerSlot : public IMediaPlayer
{
public:
    explicit PlayerSlot(IMediaPlayer& player) : m_player(&player) {}
    PlayerSlot(const PlayerSlot&) = delete;
    PlayerSlot& operator=(const PlayerSlot&) = delete;

    static void swap(PlayerSlot& a, PlayerSlot& b)
    {
        std::swap(a.m_player, b.m_player);
        a.forwardEnd();
        b.forwardEnd();
    }
    IMediaPlayer& player() const { return *m_player; }

    bool setFileName(const QString& path) override { return m_player->setFileName(path); }
    QString FileName() const override { return m_player->FileName(); }
    bool Play() override { return m_player->Play(); }
    void Pause() override { m_player->Pause(); }
    void Stop() override { m_player->Stop(); }
    double CurrentPosition() const override { return m_player->CurrentPosition(); }
    void setCurrentPosition(double seconds) override { m_player->setCurrentPosition(seconds); }
    double Duration() const override { return m_player->Duration(); }
    State PlayState() const override { return m_player->PlayState(); }
    void setVolume(long hundredthsDb) override { m_player->setVolume(hundredthsDb); }
    long Volume() const override { return m_player->Volume(); }
    void setLevelGain(double db) override { m_player->setLevelGain(db); }
    QString artist(bool* ok = nullptr) const override { return m_player->artist(ok); }
    QString title(bool* ok = nullptr) const override { return m_player->title(ok); }
    TrackTags tags() const override { return m_player->tags(); }
    FileFailure::Reason failure() const override { return m_player->failure(); }
    void setEndHandler(std::function<void()> handler) override
    {
        m_endHandler = std::move(handler);
        forwardEnd();
    }

private:
    void forwardEnd()
    {
        m_player->setEndHandler([this] {
            if (m_endHandler)
                m_endHandler();
        });
    }

    IMediaPlayer* m_player;
    std::function<void()> m_endHandler;
};
