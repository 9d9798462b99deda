#pragma once

#include <QString>

#include <functional>

// Where a password is kept between runs: the desktop's secret store. Both calls answer later,
// on the main thread.
class ISecretStore
{
public:
    enum class Answer
    {
        Found,
        // The store runs but holds nothing under the key.
        Missing,
        // No store runs here, or it refused: nothing is kept.
        Unavailable
    };

    virtual ~ISecretStore() = default;

    virtual void read(const QString& key,
                      std::function<void(Answer answer, const QString& secret)> done) = 0;
    // done(false) when the store could not keep it.
    virtual void write(const QString& key, const QString& secret,
                       std::function<void(bool kept)> done) = 0;
};
