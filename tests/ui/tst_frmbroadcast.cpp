// The broadcast's window: the address check, the button over a broadcast of its own, the
// status line, the password kept in the secret store and shown nowhere.
#include "ShowData.h"

#include "desktop/ISecretStore.h"
#include "settings/SetupFormat.h"
#include "ui/IBroadcastControl.h"
#include "ui/frmBroadcast.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Answer = ISecretStore::Answer;

namespace {

class FakeBroadcast : public IBroadcastControl
{
public:
    void startBroadcast(const ShowBroadcast::Options& options) override
    {
        started << options;
        on = true;
        status = u"Connecting to %1"_s.arg(options.target.host);
    }
    void stopBroadcast() override
    {
        on = false;
        ++stops;
        status.clear();
    }
    bool broadcasting() const override { return on; }
    QString broadcastStatus() const override { return status; }

    QList<ShowBroadcast::Options> started;
    bool on = false;
    int stops = 0;
    QString status;
};

class FakeSecrets : public ISecretStore
{
public:
    void read(const QString& key, std::function<void(Answer, const QString&)> done) override
    {
        asked << key;
        if (!running)
            done(Answer::Unavailable, {});
        else if (kept.contains(key))
            done(Answer::Found, kept.value(key));
        else
            done(Answer::Missing, {});
    }
    void write(const QString& key, const QString& secret, std::function<void(bool)> done) override
    {
        if (running)
            kept.insert(key, secret);
        done(running);
    }

    bool running = true;
    QMap<QString, QString> kept;
    QStringList asked;
};

struct Fixture : ShowData
{
    FakeBroadcast broadcast;
    FakeSecrets secrets;
    frmBroadcast window{settings, broadcast, secrets};

    void typeAddress(const QString& address)
    {
        window.txtAddress->setText(address);
        Q_EMIT window.txtAddress->editingFinished();
    }
};

} // namespace

class TestFrmBroadcast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressCheck_data()
    {
        QTest::addColumn<QString>("address");
        // What the settings store afterwards; null: the address is refused.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        QTest::newRow("nothing") << QString() << QString() << QString();
        QTest::newRow("another scheme")
            << u"http://radio.example:8000/live"_s << QString() << QString();
        QTest::newRow("no mount") << u"icecast://dj@radio.example:8000"_s << QString() << QString();
        QTest::newRow("a port that is no number")
            << u"icecast://dj@radio.example:port/live"_s << QString() << QString();
        QTest::newRow("refused with its password")
            << u"icecast://dj:hunter2@radio.example:port/live"_s << QString() << QString();
        QTest::newRow("with a user") << u"icecast://dj@radio.example:8001/live"_s
                                     << u"icecast://dj@radio.example:8001/live"_s << QString();
        QTest::newRow("the password goes into its field")
            << u"icecast://dj:hunter2@radio.example:8001/live"_s
            << u"icecast://dj@radio.example:8001/live"_s << u"hunter2"_s;
    }
    void addressCheck()
    {
        QFETCH(QString, address);
        QFETCH(QString, stored);
        QFETCH(QString, password);
        Fixture f;
        f.window.txtAddress->setText(address);
        f.window.cmdBroadcast->click();
        QCOMPARE(f.window.lblAddressError->isHidden(), !stored.isNull());
        QCOMPARE(f.broadcast.started.size(), stored.isNull() ? 0 : 1);
        QCOMPARE(f.settings.values().broadcast, stored.isNull() ? QString() : stored);
        if (stored.isNull()) {
            QVERIFY(!f.window.lblAddressError->text().isEmpty());
            QVERIFY(!f.window.lblAddressError->text().contains(u"hunter2"_s));
            QCOMPARE(f.window.cmdBroadcast->text(), u"&Broadcast"_s);
            // Writing on takes the message away.
            QTest::keyClick(f.window.txtAddress, Qt::Key_A);
            QVERIFY(f.window.lblAddressError->isHidden());
            return;
        }
        QCOMPARE(f.window.txtAddress->text(), stored);
        QCOMPARE(f.window.txtPassword->text(), password);
        QCOMPARE(f.broadcast.started.constFirst().target.password, password);
    }

    void withoutUser()
    {
        Fixture f;
        f.typeAddress(u"icecast://radio.example:8000/live"_s);
        QVERIFY(f.window.lblAddressError->isHidden());
        QVERIFY2(f.settings.values().broadcast.contains(u"source@radio.example"_s),
                 qPrintable(f.settings.values().broadcast));
    }

    // The button starts the broadcast with the window's choices and stops it; the status line
    // follows what the broadcast tells.
    void startStop()
    {
        Fixture f;
        f.typeAddress(u"icecast://dj@radio.example:8001/live"_s);
        f.window.txtPassword->setText(u"pw"_s);
        f.window.cboFormat->setCurrentIndex(f.window.cboFormat->findText(u"Ogg Opus"_s));
        f.window.cboBitrate->setCurrentIndex(f.window.cboBitrate->findText(u"64 kbit/s"_s));
        f.window.txtName->setText(u"Radio Vandrel"_s);
        f.window.txtDescription->setText(u"Die Ärzte und mehr"_s);
        QCOMPARE(f.window.lblStatus->text(), u"Not broadcasting."_s);

        f.window.cmdBroadcast->click();
        QCOMPARE(f.broadcast.started.size(), 1);
        const ShowBroadcast::Options o = f.broadcast.started.constFirst();
        QCOMPARE(o.target.user, u"dj"_s);
        QCOMPARE(o.target.password, u"pw"_s);
        QCOMPARE(o.target.host, u"radio.example"_s);
        QCOMPARE(o.target.port, 8001);
        QCOMPARE(o.target.mount, u"/live"_s);
        QCOMPARE(o.format, ShowBroadcast::Format::OggOpus);
        QCOMPARE(o.bitrateKbps, 64);
        QCOMPARE(o.name, u"Radio Vandrel"_s);
        QCOMPARE(o.description, u"Die Ärzte und mehr"_s);
        QCOMPARE(f.window.cmdBroadcast->text(), u"&Stop broadcasting"_s);
        QCOMPARE(f.window.lblStatus->text(), u"Connecting to radio.example"_s);
        QVERIFY(!f.window.txtAddress->isEnabled());
        QVERIFY(!f.window.cboFormat->isEnabled());

        f.broadcast.status = u"On air for 0:05, 80 kB sent"_s;
        f.window.showStatus();
        QCOMPARE(f.window.lblStatus->text(), u"On air for 0:05, 80 kB sent"_s);

        f.window.cmdBroadcast->click();
        QCOMPARE(f.broadcast.stops, 1);
        QCOMPARE(f.broadcast.started.size(), 1);
        QCOMPARE(f.window.cmdBroadcast->text(), u"&Broadcast"_s);
        QCOMPARE(f.window.lblStatus->text(), u"Not broadcasting."_s);
        QVERIFY(f.window.txtAddress->isEnabled());

        // Refused for good: the button offers a new start, the line keeps the reason.
        f.window.cmdBroadcast->click();
        f.broadcast.on = false;
        f.broadcast.status = u"The server refused the password."_s;
        f.window.showStatus();
        QCOMPARE(f.window.cmdBroadcast->text(), u"&Broadcast"_s);
        QCOMPARE(f.window.lblStatus->text(), u"The server refused the password."_s);
    }

    // The bitrates each format offers; a stored one it does not offer becomes the nearest.
    void bitratesPerFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("lowest");
        QTest::addColumn<QString>("highest");
        QTest::newRow("Ogg Vorbis")
            << u"Ogg Vorbis"_s << 128 << 128 << u"64 kbit/s"_s << u"320 kbit/s"_s;
        QTest::newRow("MP3") << u"MP3"_s << 192 << 192 << u"64 kbit/s"_s << u"320 kbit/s"_s;
        QTest::newRow("Ogg Opus over the top")
            << u"Ogg Opus"_s << 320 << 256 << u"32 kbit/s"_s << u"256 kbit/s"_s;
        QTest::newRow("MP3 below the lowest")
            << u"MP3"_s << 32 << 64 << u"64 kbit/s"_s << u"320 kbit/s"_s;
    }
    void bitratesPerFormat()
    {
        QFETCH(QString, format);
        QFETCH(int, stored);
        QFETCH(int, taken);
        QFETCH(QString, lowest);
        QFETCH(QString, highest);
        Fixture f;
        f.settings.set(&SettingsValues::broadcastBitrate, stored);
        f.window.cboFormat->setCurrentIndex(f.window.cboFormat->findText(format));
        QCOMPARE(f.settings.values().broadcastBitrate, taken);
        QCOMPARE(f.window.cboBitrate->currentData().toInt(), taken);
        QCOMPARE(f.window.cboBitrate->itemText(0), lowest);
        QCOMPARE(f.window.cboBitrate->itemText(f.window.cboBitrate->count() - 1), highest);
    }

    // Kept under the address where a store runs; asked at each start where none does.
    void secretStore_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("kept"); // before the window opens
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("keptAfter");
        QTest::newRow("found") << true << u"stored"_s << u"stored"_s << u"stored"_s;
        QTest::newRow("none yet: the typed one is kept")
            << true << QString() << QString() << u"typed"_s;
        QTest::newRow("no store") << false << QString() << QString() << QString();
    }
    void secretStore()
    {
        QFETCH(bool, running);
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        QFETCH(QString, keptAfter);
        const QString address = u"icecast://dj@radio.example:8001/live"_s;
        Fixture f;
        f.secrets.running = running;
        if (!kept.isNull())
            f.secrets.kept.insert(address, kept);
        f.settings.set(&SettingsValues::broadcast, address);
        f.window.show();
        QCOMPARE(f.secrets.asked, QStringList{address});
        QCOMPARE(f.window.txtPassword->text(), shown);
        QCOMPARE(f.window.lblNoSecretStore->isHidden(), running);
        if (shown.isEmpty())
            f.window.txtPassword->setText(u"typed"_s);
        f.window.cmdBroadcast->click();
        QCOMPARE(f.broadcast.started.constFirst().target.password,
                 shown.isEmpty() ? u"typed"_s : shown);
        QCOMPARE(f.secrets.kept.value(address), keptAfter);
    }

    // The password is shown as dots and goes nowhere but to the broadcast and the store.
    void passwordShownNowhere()
    {
        const QString password = u"hunter2"_s;
        Fixture f;
        f.typeAddress(u"icecast://dj:hunter2@radio.example:8001/live"_s);
        f.window.cmdBroadcast->click();
        QCOMPARE(f.window.txtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(f.broadcast.started.constFirst().target.password, password);
        for (const QLineEdit* edit :
             {f.window.txtAddress, f.window.txtName, f.window.txtDescription})
            QVERIFY(!edit->text().contains(password));
        for (const QLabel* label :
             {f.window.lblStatus, f.window.lblAddressError, f.window.lblNoSecretStore})
            QVERIFY(!label->text().contains(password));
        const QByteArray setup = SetupFormat::write({.settings = f.settings.values()}).bytes;
        QVERIFY(setup.contains("Broadcast=icecast://dj@radio.example:8001/live\r\n"));
        QVERIFY(!setup.contains(password.toUtf8()));
    }

    // The time on air counts on in the line while the window shows it, and only then.
    void statusRefreshedWhileShown()
    {
        Fixture f;
        f.typeAddress(u"icecast://dj@radio.example:8001/live"_s);
        f.window.cmdBroadcast->click();
        QVERIFY(!f.window.tmrStatus->isActive());
        f.window.show();
        QVERIFY(f.window.tmrStatus->isActive());
        f.window.hide();
        QVERIFY(!f.window.tmrStatus->isActive());
        f.window.show();
        f.window.cmdBroadcast->click();
        QVERIFY(!f.window.tmrStatus->isActive());
    }

    // Started as the command line asks: to the stored address, the password not kept.
    void startWith()
    {
        Fixture f;
        f.settings.set(&SettingsValues::broadcast, u"icecast://dj@radio.example:8001/live"_s);
        f.window.startWith(u"from the command line"_s);
        QCOMPARE(f.broadcast.started.size(), 1);
        QCOMPARE(f.broadcast.started.constFirst().target.password, u"from the command line"_s);
        QCOMPARE(f.window.cmdBroadcast->text(), u"&Stop broadcasting"_s);
        QVERIFY(f.secrets.kept.isEmpty());
    }
};

QTEST_MAIN(TestFrmBroadcast)
#include "tst_frmbroadcast.moc"
