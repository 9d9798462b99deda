#pragma once

#include <functional>

// The player window's window-menu procedure. The window manager's own menu cannot be
// extended, so the player window keeps a menu of its own and sends every command it offers
// through SysMenuProc: "About Vandrel..." and "Show Setup" are handled here, everything else
// (Minimize, Close) goes unchanged to the procedure that was in place before, PrevWndProc.
class SysMenuItem
{
public:
    // A window procedure for menu commands: takes the command identifier, returns its result.
    using WindowProc = std::function<int(int command)>;

    static constexpr int aboutCommand = 1010;
    static constexpr int showSetupCommand = 1011;
    // The identifiers Windows gives the standard items, so commands keep one meaning everywhere.
    static constexpr int minimizeCommand = 0xF020;
    static constexpr int closeCommand = 0xF060;

    SysMenuItem(std::function<void()> aboutbox, std::function<void()> showSetup,
                WindowProc prevWndProc);

    int SysMenuProc(int command) const;

    const WindowProc PrevWndProc;

private:
    std::function<void()> m_aboutbox;
    std::function<void()> m_showSetup;
};
