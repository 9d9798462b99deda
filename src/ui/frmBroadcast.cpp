/*
 * Lets the user set up a stream to an Icecast server, then start, stop and watch it. Edits go into
 * ShowSettings, and its changed signal brings them back through showValues, which compares them
 * with m_shown and touches only the controls whose value differs. The password takes another path:
 * it stays in its field, goes into the options at the start and is kept in the secret store under
 * the address, so the address must be taken before a password is looked up or stored. While a
 * broadcast runs and the window is visible, a timer keeps the status current.
 */
#include "ui/frmBroadcast.h"

#include "desktop/ISecretStore.h"
#include "settings/ShowSettings.h"
#include "ui/AddressPassword.h"
#include "ui/BroadcastChoices.h"
#include "ui/IBroadcastControl.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QLabel* note(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text, so that characters such as < in a quoted address or a status are shown as they
    // are and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void setText(QLineEdit* edit, const QString& text)
{
    // Setting an equal text would still move the user's cursor to the end, so it is left alone.
    // The blocker below keeps a value that came from the settings from being written back to them.
    if (edit->text() == text)
        return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

} // namespace

frmBroadcast::frmBroadcast(ShowSettings& settings, IBroadcastControl& control,
                           ISecretStore& secrets, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_control(control), m_secrets(secrets)
{
    setWindowTitle(u"Broadcast"_s);
    build();
    // Everything differs from a value never shown.
    m_shown.broadcastFormat.clear();
    m_shown.broadcastBitrate = 0;
    // Runs before bind(), so filling the controls triggers none of the slots. showBitrates may
    // already store a corrected bitrate here; the list shows that one too, so missing its changed
    // signal does no harm.
    showValues();
    bind();
    showStatus();
}

void frmBroadcast::build()
{
    txtAddress = new QLineEdit(this);
    txtAddress->setPlaceholderText(u"icecast://source@localhost:8000/live"_s);
    txtAddress->setToolTip(u"The Icecast server and mount the show goes to, as "
                           "icecast://user@host:port/mount; the user is \"source\" unless "
                           "named."_s);
    lblAddressError = note(this);
    lblAddressError->setStyleSheet(u"color: #b00020"_s);
    lblAddressError->hide();
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblNoSecretStore = note(this);
    lblNoSecretStore->setText(
        u"No secret store here: the password is asked at each start, not kept."_s);
    lblNoSecretStore->setWordWrap(false);
    lblNoSecretStore->hide();
    cboFormat = new QComboBox(this);
    // The label is what the user reads; the name is kept as item data, is what the settings store,
    // and is what showValues searches for.
    for (const BroadcastChoices::Choice& c : BroadcastChoices::formats())
        cboFormat->addItem(c.label, c.name);
    // Left empty here, since its entries depend on the format; showBitrates fills it.
    cboBitrate = new QComboBox(this);
    txtName = new QLineEdit(this);
    txtName->setToolTip(u"The stream's name, as listeners' players show it."_s);
    txtDescription = new QLineEdit(this);
    cmdBroadcast = new QPushButton(this);
    cmdBroadcast->setDefault(true);
    lblStatus = note(this);
    cmdClose = new QPushButton(u"&Close"_s, this);
    tmrStatus = new QTimer(this);
    tmrStatus->setInterval(1000);

    auto* address = new QVBoxLayout;
    address->setSpacing(2);
    address->addWidget(txtAddress);
    address->addWidget(lblAddressError);
    auto* password = new QVBoxLayout;
    password->setSpacing(2);
    password->addWidget(txtPassword);
    password->addWidget(lblNoSecretStore);
    auto* encoding = new QHBoxLayout;
    encoding->addWidget(cboFormat);
    auto* bitrateLabel = new QLabel(u"&bitrate"_s, this);
    bitrateLabel->setBuddy(cboBitrate);
    encoding->addWidget(bitrateLabel);
    encoding->addWidget(cboBitrate);
    encoding->addStretch();

    auto* form = new QFormLayout;
    // QFormLayout makes a buddy by itself only for a field that is a widget. These fields are
    // layouts, so the label gets its buddy by hand, or its Alt key would lead nowhere.
    const auto row = [this, form](const QString& text, QWidget* buddy, QLayout* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        form->addRow(label, field);
    };
    row(u"&Server:"_s, txtAddress, address);
    row(u"&Password:"_s, txtPassword, password);
    row(u"&Format:"_s, cboFormat, encoding);
    form->addRow(u"&Name:"_s, txtName);
    form->addRow(u"&Description:"_s, txtDescription);

    auto* status = new QHBoxLayout;
    status->addWidget(cmdBroadcast);
    status->addWidget(lblStatus, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(status);
    layout->addLayout(buttons);
    constexpr int width = 520;
    resize(width, layout->totalHeightForWidth(width));
}

void frmBroadcast::bind()
{
    // Fires on Enter and when the field loses focus. An empty field is passed over, so just
    // tabbing through it shows no error; start() does report it. The lookup comes second because
    // it reads its key from the settings, where takeAddress has just put the address.
    connect(txtAddress, &QLineEdit::editingFinished, this, [this] {
        if (!txtAddress->text().trimmed().isEmpty() && takeAddress())
            lookUpPassword();
    });
    connect(txtAddress, &QLineEdit::textEdited, this, [this] { lblAddressError->hide(); });
    // textEdited comes only from the user's typing, not from setText, so a password filled in by
    // the lookup keeps its flag.
    connect(txtPassword, &QLineEdit::textEdited, this, [this] { m_passwordFromStore = false; });
    connect(cboFormat, &QComboBox::currentIndexChanged, this, [this] {
        m_settings.set(&SettingsValues::broadcastFormat, cboFormat->currentData().toString());
    });
    // An index of -1 means nothing is selected, and its data would be stored as a bitrate of 0.
    connect(cboBitrate, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_settings.set(&SettingsValues::broadcastBitrate, cboBitrate->itemData(index).toInt());
    });
    connect(txtName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.set(&SettingsValues::broadcastName, text); });
    connect(txtDescription, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_settings.set(&SettingsValues::broadcastDescription, text);
    });
    connect(cmdBroadcast, &QPushButton::clicked, this, &frmBroadcast::toggle);
    connect(tmrStatus, &QTimer::timeout, this, &frmBroadcast::showStatus);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(&m_settings, &ShowSettings::changed, this, &frmBroadcast::showValues);
}

// Only what changed elsewhere is shown, so that an address the user is still writing stays.
void frmBroadcast::showValues()
{
    const SettingsValues& v = m_settings.values();
    if (v.broadcast != m_shown.broadcast)
        setText(txtAddress, v.broadcast);
    if (v.broadcastFormat != m_shown.broadcastFormat) {
        const QSignalBlocker block(cboFormat);
        // findData gives -1 for a name not in the list, and max turns that into 0, the first
        // format.
        cboFormat->setCurrentIndex(std::max(0, cboFormat->findData(v.broadcastFormat)));
    }
    if (v.broadcastName != m_shown.broadcastName)
        setText(txtName, v.broadcastName);
    if (v.broadcastDescription != m_shown.broadcastDescription)
        setText(txtDescription, v.broadcastDescription);
    // Worked out before m_shown is overwritten, since afterwards nothing would differ.
    const bool bitrates = v.broadcastFormat != m_shown.broadcastFormat ||
                          v.broadcastBitrate != m_shown.broadcastBitrate;
    // Must come before showBitrates, which may set the bitrate and so bring changed back into this
    // method. That inner call then finds only the bitrate different, not the format and texts
    // again.
    m_shown = v;
    if (bitrates)
        showBitrates();
}

// The format's bitrates; a stored one it does not offer becomes the nearest it does.
void frmBroadcast::showBitrates()
{
    const QString format = m_settings.values().broadcastFormat;
    const int kbps = BroadcastChoices::nearestBitrate(format, m_settings.values().broadcastBitrate);
    {
        // Clearing the list and adding its first entry both move the current index; unblocked,
        // that would store the first bitrate over the user's.
        const QSignalBlocker block(cboBitrate);
        cboBitrate->clear();
        for (const int b : BroadcastChoices::bitrates(format))
            cboBitrate->addItem(u"%1 kbit/s"_s.arg(b), b);
        cboBitrate->setCurrentIndex(cboBitrate->findData(kbps));
    }
    // Stores the bitrate now selected, so that start() sends what the list shows. If the settings
    // hold 100 and the nearest offered is 96, 96 is written; an equal value is not written, which
    // ends the round through changed.
    if (kbps != m_settings.values().broadcastBitrate)
        m_settings.set(&SettingsValues::broadcastBitrate, kbps);
}

std::optional<IcecastTarget> frmBroadcast::takeAddress()
{
    QString error;
    std::optional<IcecastTarget> target;
    if (txtAddress->text().trimmed().isEmpty())
        error = u"Enter the server's address, for example icecast://source@localhost:8000/live."_s;
    else
        target = IcecastAddress::parse(txtAddress->text(), &error);
    if (!target) {
        // The fault may quote the address, never with its password.
        const QString written = txtAddress->text();
        // Replaced twice, because the fault may quote the address as typed or without its outer
        // spaces.
        lblAddressError->setText(
            error.replace(written, AddressPassword::cut(written))
                .replace(written.trimmed(), AddressPassword::cut(written.trimmed())));
        lblAddressError->show();
        fitHeight();
        return std::nullopt;
    }
    lblAddressError->hide();
    // A password written into the address belongs in its own field, never in the settings.
    if (!target->password.isEmpty()) {
        // The exchange empties the target's password as it moves it to the field, so the target
        // returned carries none and start() fills it from the field. The flag is cleared by hand
        // because setText does not emit textEdited.
        txtPassword->setText(std::exchange(target->password, QString()));
        m_passwordFromStore = false;
    }
    const QString address = IcecastAddress::withoutPassword(*target);
    // The field gets the rebuilt address first, so when the changed settings come back through
    // showValues the texts are equal and nothing moves.
    setText(txtAddress, address);
    m_settings.set(&SettingsValues::broadcast, address);
    return target;
}

void frmBroadcast::toggle()
{
    if (m_control.broadcasting())
        m_control.stopBroadcast();
    else
        start(true);
    showStatus();
}

void frmBroadcast::start(bool storePassword)
{
    std::optional<IcecastTarget> target = takeAddress();
    if (!target)
        return;
    // Read after takeAddress, so v.broadcast is the address just taken, and the password is stored
    // under the same key that lookUpPassword reads.
    const SettingsValues& v = m_settings.values();
    target->password = txtPassword->text();
    ShowBroadcast::Options options;
    options.target = *target;
    options.format = BroadcastChoices::format(v.broadcastFormat);
    options.bitrateKbps = v.broadcastBitrate;
    options.name = v.broadcastName;
    options.description = v.broadcastDescription;
    m_control.startBroadcast(options);
    // A password that came from the store is not written back, and an empty one is never stored. A
    // write that fails counts as having no store.
    if (storePassword && !m_noSecretStore && !m_passwordFromStore && !target->password.isEmpty()) {
        m_secrets.write(v.broadcast, target->password, [this](bool kept) {
            if (!kept)
                noSecretStore();
        });
    }
}

void frmBroadcast::startWith(const QString& password)
{
    txtPassword->setText(password);
    // Marks the password as not from the store, so an answer still on its way to lookUpPassword
    // does not replace it. start(false) leaves it unstored.
    m_passwordFromStore = false;
    start(false);
    showStatus();
}

void frmBroadcast::lookUpPassword()
{
    const QString key = m_settings.values().broadcast;
    if (m_noSecretStore || key.isEmpty() || key == m_lookedUp)
        return;
    // Noted before the answer arrives, so leaving the field again or reopening the window does not
    // ask twice. Only the last address is remembered: going from one to another and back asks
    // again.
    m_lookedUp = key;
    m_secrets.read(key, [this, key](ISecretStore::Answer answer, const QString& secret) {
        if (answer == ISecretStore::Answer::Unavailable) {
            noSecretStore();
            return;
        }
        // Only for the address still shown, and never over a password the user typed.
        const bool typed = !txtPassword->text().isEmpty() && !m_passwordFromStore;
        if (key != m_settings.values().broadcast || typed)
            return;
        // When nothing is found the field is emptied, so the stored password of the previous
        // address is not sent to the new server.
        txtPassword->setText(answer == ISecretStore::Answer::Found ? secret : QString());
        m_passwordFromStore = answer == ISecretStore::Answer::Found;
    });
}

void frmBroadcast::noSecretStore()
{
    // From here on lookUpPassword stops asking and start() stops writing; the password lives only
    // in its field.
    m_noSecretStore = true;
    lblNoSecretStore->show();
    fitHeight();
}

void frmBroadcast::showStatus()
{
    const bool on = m_control.broadcasting();
    cmdBroadcast->setText(on ? u"&Stop broadcasting"_s : u"&Broadcast"_s);
    const QString status = m_control.broadcastStatus();
    lblStatus->setText(status.isEmpty() ? u"Not broadcasting."_s : status);
    fitHeight();
    // If the broadcast ends by itself, the next tick finds it off, stops the timer, restores the
    // button's text and unlocks the fields. During construction the window is not visible, so the
    // timer waits for showEvent.
    if (on && isVisible())
        tmrStatus->start();
    else
        tmrStatus->stop();
    for (QWidget* w : std::initializer_list<QWidget*>{txtAddress, txtPassword, cboFormat,
                                                      cboBitrate, txtName, txtDescription})
        w->setEnabled(!on);
}

// A note shown or a longer status line goes below what it follows, never over it.
void frmBroadcast::fitHeight()
{
    // Makes the layout take in labels just shown or hidden before it is measured. The window only
    // grows: at 300 high it goes to 340 when that is needed, but stays at 300 when 260 would do.
    layout()->activate();
    resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
}

void frmBroadcast::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Covers an address that was already stored, for which editingFinished may never fire.
    lookUpPassword();
    showStatus();
}

void frmBroadcast::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // No polling while hidden; showEvent starts it again through showStatus if a broadcast is
    // still on.
    tmrStatus->stop();
}
