#pragma once

#include "platform/IcecastAddress.h"
#include "settings/SettingsValues.h"

#include <QDialog>
#include <QString>

#include <optional>

class IBroadcastControl;
class ISecretStore;
class ShowSettings;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The broadcast: where the show goes (an Icecast server), how it is encoded and named, a button
// that starts and stops it and a line that tells how it goes. Opened from the player's window
// menu; it stays open beside the show. Its controls write into the settings as the user changes
// them, the address once it names a server; the password goes only into the desktop's secret
// store, under the address.
class frmBroadcast : public QDialog
{
    Q_OBJECT

public:
    frmBroadcast(ShowSettings& settings, IBroadcastControl& control, ISecretStore& secrets,
                 QWidget* parent = nullptr);

    QLineEdit* txtAddress = nullptr;
    // Under the address: why it names no server.
    QLabel* lblAddressError = nullptr;
    QLineEdit* txtPassword = nullptr;
    // Shown where no secret store keeps the password.
    QLabel* lblNoSecretStore = nullptr;
    QComboBox* cboFormat = nullptr;
    QComboBox* cboBitrate = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtDescription = nullptr;
    QPushButton* cmdBroadcast = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdClose = nullptr;
    // Refreshes the status line's time on air while the window shows a broadcast.
    QTimer* tmrStatus = nullptr;

    // Starts to the stored address with this password, as the command line gives it; the
    // password is not stored.
    void startWith(const QString& password);

public Q_SLOTS:
    // The broadcast changed: the button, the status line and which controls can be changed.
    void showStatus();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void build();
    void bind();
    // What changed in the settings since the window last showed them.
    void showValues();
    void showBitrates();
    // The address as written, without its password (which goes into the password field); the
    // fault under the field when it names no server.
    std::optional<IcecastTarget> takeAddress();
    void toggle();
    void start(bool storePassword);
    void lookUpPassword();
    void noSecretStore();
    void fitHeight();

    ShowSettings& m_settings;
    IBroadcastControl& m_control;
    ISecretStore& m_secrets;
    SettingsValues m_shown;
    bool m_noSecretStore = false;
    // The address the store was last asked about, and whether the password field holds its
    // answer (a password typed by the user is never replaced).
    QString m_lookedUp;
    bool m_passwordFromStore = false;
};
