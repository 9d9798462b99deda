#pragma once

// What the window system is told through the environment before it starts, for this process
// alone: set before the QApplication, taken back once it runs, so that the programs we start
// inherit none of it. A setting the user made stays as it is.
class WindowSystemEnvironment
{
public:
    WindowSystemEnvironment();
    WindowSystemEnvironment(const WindowSystemEnvironment&) = delete;
    WindowSystemEnvironment& operator=(const WindowSystemEnvironment&) = delete;

    // Once the QApplication is built: the window system has read what it needed.
    void started();

private:
    bool m_set = false;
};
