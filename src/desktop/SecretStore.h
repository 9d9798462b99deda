#pragma once

#include "desktop/ISecretStore.h"

#include <QObject>

// The desktop's secret store (a Secret Service or KWallet) through QtKeychain, under the
// program's name. Never falls back to a plain file: where no store runs, nothing is kept.
class SecretStore : public QObject, public ISecretStore
{
    Q_OBJECT

public:
    explicit SecretStore(QObject* parent = nullptr);

    void read(const QString& key,
              std::function<void(Answer answer, const QString& secret)> done) override;
    void write(const QString& key, const QString& secret,
               std::function<void(bool kept)> done) override;
};
