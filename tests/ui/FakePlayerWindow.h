#pragma once

#include "platform/Twips.h"
#include "ui/IPlayerWindow.h"
#include "ui/frmSetup.h"

#include <QWidget>

// A plain window in the player's place. Its PL toggle runs a short form of the player's click
// handler (no slide, no docking check) so the settings window's transitions can be followed.
class FakePlayerWindow : public IPlayerWindow
{
public:
    QWidget window;
    frmSetup* setup = nullptr;
    bool toggle = false;
    int aboutCalls = 0;
    int toggleHandlerRuns = 0;

    FakePlayerWindow()
    {
        window.move(twips(1140), twips(1320));
        window.resize(twips(6300), twips(825));
    }

    QWidget* playerWidget() override { return &window; }
    QRect playerFrame() const override { return window.frameGeometry(); }
    bool plToggle() const override { return toggle; }
    void aboutbox() override { ++aboutCalls; }

    void setPlToggle(bool on) override
    {
        if (on == toggle)
            return;
        toggle = on;
        ++toggleHandlerRuns;
        if (!setup)
            return;
        if (on) {
            setup->PLOnly = true;
            setup->hide();
            setup->FullSet();
            setup->show();
            const QRect player = window.frameGeometry();
            setup->move(player.left(), player.top() + player.height());
            setup->resize(setup->width(), twips(3550));
        } else {
            setup->PLOnly = false;
            setup->hide();
        }
    }
};
