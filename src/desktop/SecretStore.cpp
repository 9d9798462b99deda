/*
 * Reads and writes secrets through QtKeychain jobs that run asynchronously. Each call sets up one
 * job, connects its finished signal and starts it; the answer arrives later through the done
 * callback. If the store is destroyed first, its jobs go with it and done is not called.
 */
#include "desktop/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Secrets are filed under this name, so changing it would leave those already kept unfound.
const QString service = u"Vandrel"_s;

} // namespace

SecretStore::SecretStore(QObject* parent) : QObject(parent) {}

void SecretStore::read(const QString& key,
                       std::function<void(Answer answer, const QString& secret)> done)
{
    // Owned by this store until it has answered, so none outlives it.
    auto* job = new QKeychain::ReadPasswordJob(service, this);
    job->setKey(key);
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job* finished) {
                const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                switch (read->error()) {
                case QKeychain::NoError:
                    done(Answer::Found, read->textData());
                    return;
                // Kept apart from other errors, so the caller can tell a secret never stored from
                // a store that did not answer.
                case QKeychain::EntryNotFound:
                    done(Answer::Missing, {});
                    return;
                default:
                    done(Answer::Unavailable, {});
                    return;
                }
            });
    job->start();
}

void SecretStore::write(const QString& key, const QString& secret,
                        std::function<void(bool kept)> done)
{
    auto* job = new QKeychain::WritePasswordJob(service, this);
    job->setKey(key);
    job->setInsecureFallback(false);
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job* finished) {
                // Any error counts as not kept.
                done(finished->error() == QKeychain::NoError);
            });
    job->start();
}
