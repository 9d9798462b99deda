#pragma once

#include <QObject>

#include <functional>

class QLabel;
class QWidget;

// The logo, the credit and the web address at the settings window's right: the credit and
// the address light up under the mouse and go dark again over the bare window; a click on the
// logo or the credit shows About, a click on the address opens the web site.
class SetupLinks : public QObject
{
    Q_OBJECT

public:
    SetupLinks(QWidget& window, std::function<void()> about, std::function<void()> openWeb);

    QLabel* lblLogo1 = nullptr;
    QLabel* lblLogo2 = nullptr;
    QLabel* lblCredit1 = nullptr;
    QLabel* lblCredit2 = nullptr;
    QLabel* lblWeb = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void resetColours();

    QWidget& m_window;
    std::function<void()> m_about;
    std::function<void()> m_openWeb;
};
