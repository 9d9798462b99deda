/*
 * Runs a callback for each of two menu commands and hands any other command to the previous
 * procedure, whose result it returns.
 */
#include "player/SysMenuItem.h"

#include <utility>

SysMenuItem::SysMenuItem(std::function<void()> aboutbox, std::function<void()> showSetup,
                         WindowProc prevWndProc)
    : PrevWndProc(std::move(prevWndProc)), m_aboutbox(std::move(aboutbox)),
      m_showSetup(std::move(showSetup))
{}

int SysMenuItem::SysMenuProc(int command) const
{
    if (command == aboutCommand) {
        m_aboutbox();
        return 0;
    }
    if (command == showSetupCommand) {
        m_showSetup();
        return 0;
    }
    // PrevWndProc must hold a function: calling an empty one throws.
    return PrevWndProc(command);
}
