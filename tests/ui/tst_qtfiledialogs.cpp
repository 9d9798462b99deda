/*
 * Opens the real dialogs and message boxes and checks what the caller gets back. A test first
 * queues a step with onNextModal, then makes a call that blocks until its window closes. The step
 * runs inside that window's event loop, reads or fills in the window, and closes it so that the
 * call can return. The step must therefore be queued before the call and must end the window, or
 * the test hangs.
 */
#include "playlist/PlaylistFileCommands.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

// Runs `step` on the modal window that opens next, once it is shown.
static void onNextModal(std::function<void(QWidget*)> step)
{
    // A timer is needed because the window does not exist yet. It polls until a visible modal
    // window turns up, so queue a step just before a call that is sure to open one.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the step runs, since a step may spin the event loop itself, as
        // QTRY_COMPARE does, and would then be started again. The lambda belongs to the timer's
        // connection, hence deleteLater.
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

static void typeAndAccept(QFileDialog* dialog, const QString& name)
{
    // Qt's own dialog gives its name field this object name; a native platform dialog has no such
    // child.
    auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    QVERIFY(edit);
    edit->setText(name);
    // Queued so that the step returns first. Accept may open a question and block until it is
    // answered.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

class TestQtFileDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const FileDialogRequest m_request{u"Choose filename to save playlist..."_s,
                                      u"M3U Playlists (*.M3U)"_s, u"*.M3U"_s, u"m3u"_s};

private Q_SLOTS:
    void saveDialogIsSetUpAndAddsTheSuffix()
    {
        QtFileDialogs dialogs(nullptr);
        // Copied out in the step and compared after the call, because a failed check inside the
        // lambda leaves the lambda and not the test.
        QString title, filter, suffix;
        bool save = false;
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            title = d->windowTitle();
            filter = d->nameFilters().join(u';');
            suffix = d->defaultSuffix();
            save = d->acceptMode() == QFileDialog::AcceptSave;
            d->setDirectory(m_dir.path());
            typeAndAccept(d, u"party"_s);
        });
        const QString chosen = dialogs.getSaveFileName(m_request);
        QCOMPARE(title, m_request.title);
        QCOMPARE(filter, u"M3U Playlists (*.M3U)"_s);
        QCOMPARE(suffix, u"m3u"_s);
        QVERIFY(save);
        QCOMPARE(chosen, m_dir.filePath(u"party.m3u"_s));
    }

    void saveAddsTheSuffixOnlyWithoutAnExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        // Any typed extension counts, not just a playlist one: mix becomes mix.m3u, but mix.list
        // stays as it is.
        QTest::newRow("none") << u"mix"_s << u"mix.m3u"_s;
        QTest::newRow("m3u8") << u"mix.m3u8"_s << u"mix.m3u8"_s;
        QTest::newRow("capitals") << u"MIX.M3U"_s << u"MIX.M3U"_s;
        QTest::newRow("another") << u"mix.list"_s << u"mix.list"_s;
    }
    void saveAddsTheSuffixOnlyWithoutAnExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QtFileDialogs dialogs(nullptr);
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            d->setDirectory(m_dir.path());
            typeAndAccept(d, typed);
        });
        QCOMPARE(dialogs.getSaveFileName(PlaylistFileCommands::saveRequest()),
                 m_dir.filePath(chosen));
    }

    void loadListsM3uAndM3u8InAnyCase()
    {
        QTemporaryDir dir;
        // Empty files will do, as the filter goes by name. Four of the six match.
        for (const char* name : {"a.m3u", "B.M3U", "c.m3u8", "D.M3u8", "e.txt", "f.mp3"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QtFileDialogs dialogs(nullptr);
        QStringList listed;
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            d->setDirectory(dir.path());
            auto* model = d->findChild<QFileSystemModel*>();
            QVERIFY(model);
            const QModelIndex root = model->index(dir.path());
            // The model reads the folder in the background, so the rows may not be there at once.
            QTRY_COMPARE(model->rowCount(root), 4);
            for (int row = 0; row < model->rowCount(root); ++row)
                listed << model->index(row, 0, root).data().toString();
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        dialogs.getOpenFileName(PlaylistFileCommands::loadRequest());
        // A sort that minds case would put B and D ahead of a.
        listed.sort(Qt::CaseInsensitive);
        QCOMPARE(listed, (QStringList{u"a.m3u"_s, u"B.M3U"_s, u"c.m3u8"_s, u"D.M3u8"_s}));
    }

    void saveAsksBeforeReplacing()
    {
        const QString existing = m_dir.filePath(u"old.m3u"_s);
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QtFileDialogs dialogs(nullptr);
        bool asked = false;
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            d->setDirectory(m_dir.path());
            // Queued before accept is, because the question opens inside accept and holds it up
            // until a button is clicked.
            onNextModal([&, d](QWidget* question) {
                if (question == d)
                    return;
                auto* box = qobject_cast<QMessageBox*>(question);
                QVERIFY(box);
                asked = true;
                box->button(QMessageBox::Yes)->click();
            });
            typeAndAccept(d, u"old.m3u"_s);
        });
        QCOMPARE(dialogs.getSaveFileName(m_request), existing);
        // The path alone would also match if the file were replaced without asking.
        QVERIFY(asked);
    }

    void openTakesATypedMissingName()
    {
        QtFileDialogs dialogs(nullptr);
        bool open = false;
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            open = d->acceptMode() == QFileDialog::AcceptOpen;
            d->setDirectory(m_dir.path());
            typeAndAccept(d, u"missing.m3u"_s);
        });
        // A dialog that insists on existing files would refuse this name and stay open.
        QCOMPARE(dialogs.getOpenFileName(m_request), m_dir.filePath(u"missing.m3u"_s));
        QVERIFY(open);
    }

    void cancelGivesEmptyText()
    {
        QtFileDialogs dialogs(nullptr);
        onNextModal(
            [](QWidget* w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
        // Callers tell a cancelled dialog by the empty path.
        QVERIFY(dialogs.getOpenFileName(m_request).isEmpty());
    }

    void warningIsModalWithIconTitleAndText()
    {
        QtMessages messages(nullptr);
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            // Read while the box is open, as warning returns after it has closed.
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        messages.warning(u"Load Playlist"_s, u"It failed."_s);
        QCOMPARE(title, u"Load Playlist"_s);
        QCOMPARE(text, u"It failed."_s);
        QCOMPARE(icon, QMessageBox::Warning);
    }
};

QTEST_MAIN(TestQtFileDialogs)
#include "tst_qtfiledialogs.moc"
