#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

inline QString modalPollName()
{
    return QStringLiteral("modalPoll");
}

// Deletes the polls of owner whose modal window never opened; true when there were none.
inline bool noModalPollLeft(QObject* owner)
{
    const QList<QTimer*> polls = owner->findChildren<QTimer*>(modalPollName());
    qDeleteAll(polls);
    return polls.isEmpty();
}

// Calls check with the next modal window as soon as it is open; check closes it. The poll is
// a child of owner, so a test that ends without the window deletes it with owner.
inline void onNextModal(QObject* owner, std::function<void(QWidget*)> check)
{
    auto* poll = new QTimer(owner);
    poll->setObjectName(modalPollName());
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
