#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Calls check with the next modal window as soon as it is open; check closes it. The poll is
// a child of owner, so a test that ends without the window deletes it with owner.
inline void onNextModal(QObject* owner, std::function<void(QWidget*)> check)
{
    auto* poll = new QTimer(owner);
    poll->setObjectName(QStringLiteral("modalPoll"));
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->setObjectName(QString());
            poll->deleteLater();
            check(modal);
        }
    });
    poll->start();
}
